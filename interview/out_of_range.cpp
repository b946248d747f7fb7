// The line that names the answers outside 0 to 3.
#include "interview/out_of_range.hpp"

#include "questionnaire/answer_legend.hpp"
#include "text/decimal.hpp"

namespace vesk42 {

// Gathers the out-of-range items into one line, each number with its value, and returns nullopt
// when none is left to tell, so the caller prints nothing.
std::optional<std::string> describe_out_of_range(const Answers& answers,
                                                 const std::optional<EarlyEnd>& stopped) {
  std::string line;
  for (const int item : items_out_of_range(answers)) {
    if (stopped && stopped->why == StopReason::beyond_32_bits && stopped->item == item) {
      continue;
    }
    // Testing the line rather than the item puts the opening words first even when an earlier item
    // was skipped.
    line += line.empty() ? "answers outside 0 to 3, counted as typed: Q" : ", Q";
    append_decimal(line, item);
    line += " (";
    append_decimal(line, answers[static_cast<std::size_t>(item - 1)]);
    line += ')';
  }
  return line.empty() ? std::nullopt : std::optional<std::string>(line);
}

}  // namespace vesk42
