// Scale scores built for a test, scale by scale.
#pragma once

#include "questionnaire/scoring.hpp"

namespace vesk42::testing {

inline ScaleScores scores_of(Score depression, Score stress, Score anxiety) {
  ScaleScores scores;
  scores[Scale::Depression] = depression;
  scores[Scale::Stress] = stress;
  scores[Scale::Anxiety] = anxiety;
  return scores;
}

}  // namespace vesk42::testing
