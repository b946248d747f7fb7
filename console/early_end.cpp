// Telling where the answers stopped: the respondent's dialogue never says it, so the run ends with
// one line that does.
#include "console/early_end.hpp"

#include <limits>

#include "questionnaire/item_bank.hpp"

namespace vesk42 {

void StopWatch::after_word(const std::istream& in) {
  if (!before_answers_ && in.fail()) {
    before_answers_ = in.bad() && !in.eof() ? StopReason::word_too_large : StopReason::input_ended;
  }
}

void StopWatch::after_answer(const std::istream& in, int item, std::int32_t answer) {
  if (stopped_ || !in.fail()) {
    return;
  }
  if (before_answers_) {
    stopped_ = EarlyEnd{item, *before_answers_, 0};
    return;
  }
  // A number out of range is the only failed read that keeps something other than 0.
  using Limits = std::numeric_limits<std::int32_t>;
  if (answer == Limits::max() || answer == Limits::min()) {
    stopped_ = EarlyEnd{item, StopReason::out_of_range, answer};
  } else {
    stopped_ = EarlyEnd{item, in.eof() ? StopReason::input_ended : StopReason::not_a_number, 0};
  }
}

std::string describe(const EarlyEnd& end) {
  std::string line = "the answers stopped at Q" + std::to_string(end.item) + ": ";
  switch (end.why) {
    case StopReason::not_a_number:
      line += "not a whole number";
      break;
    case StopReason::out_of_range:
      line += "a number out of range, kept as " + std::to_string(end.kept);
      break;
    case StopReason::input_ended:
      line += "the input ended";
      break;
    case StopReason::word_too_large:
      line += "a word too large to hold in memory";
      break;
  }
  constexpr int kLast = static_cast<int>(kItemCount);
  const int first_unanswered = end.why == StopReason::out_of_range ? end.item + 1 : end.item;
  if (first_unanswered == kLast) {
    line += "; Q" + std::to_string(kLast) + " counts as 0";
  } else if (first_unanswered < kLast) {
    line +=
        "; Q" + std::to_string(first_unanswered) + " to Q" + std::to_string(kLast) + " count as 0";
  }
  return line;
}

}  // namespace vesk42
