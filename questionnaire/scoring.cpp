// Sums the answers scale by scale, using the scale key of the item bank.
#include "questionnaire/scoring.hpp"

namespace vesk42 {

ScaleScores score(const Answers& answers) {
  ScaleScores scores;
  for (Scale scale : kResultOrder) {
    for (int number : items_of(scale)) {
      scores[scale] += answers[static_cast<std::size_t>(number - 1)];
    }
  }
  return scores;
}

}  // namespace vesk42
