// Telling where the answers stopped: the respondent's dialogue never says it, so the run ends with
// one line that does.
#include "interview/early_end_watch.hpp"

#include <limits>

#include "text/white_space.hpp"

namespace vesk42 {

void EarlyEndWatch::after_word(const std::istream& in) {
  if (!before_answers_ && in.fail()) {
    before_answers_ = in.bad() && !in.eof() ? StopReason::word_too_large : StopReason::input_ended;
  }
}

void EarlyEndWatch::after_answer(const std::istream& in, int item, std::int32_t answer) {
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
    stopped_ = EarlyEnd{item, StopReason::beyond_32_bits, answer};
  } else {
    stopped_ = EarlyEnd{item, in.eof() ? StopReason::input_ended : StopReason::not_a_number, 0};
  }
}

void EarlyEndWatch::after_last_answer(std::istream& in, int item, std::int32_t answer) {
  after_answer(in, item, answer);
  if (stopped_ || !in.good()) {
    return;
  }
  // The character that ended the number is in the input's buffer already: looking at it never
  // waits. Before any other item, it would have been that item's answer, and told.
  const auto next = in.peek();
  if (next != std::istream::traits_type::eof() && !is_stream_space(static_cast<char>(next))) {
    stopped_ = EarlyEnd{item, StopReason::cut_short, answer};
  }
}

std::string early_end_notice(const EarlyEnd& end) {
  return "the answers stopped at " + early_end_details(end);
}

}  // namespace vesk42
