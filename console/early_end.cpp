// Telling where the answers stopped: the respondent's dialogue never says it, so the run ends with
// one line that does.
#include "console/early_end.hpp"

#include <charconv>
#include <limits>

#include "questionnaire/item_bank.hpp"

namespace vesk42 {
namespace {

// What ends a number as the input reads it, and leaves the answer whole.
bool is_word_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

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

void StopWatch::after_last_answer(std::istream& in, int item, std::int32_t answer) {
  after_answer(in, item, answer);
  if (stopped_ || !in.good()) {
    return;
  }
  // The character that ended the number is in the input's buffer already: looking at it never
  // waits. Before any other item, it would have been that item's answer, and told.
  const auto next = in.peek();
  if (next != std::istream::traits_type::eof() && !is_word_space(static_cast<char>(next))) {
    stopped_ = EarlyEnd{item, StopReason::cut_short, answer};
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
    case StopReason::cut_short:
      line += "not a whole number, cut to " + std::to_string(end.kept);
      break;
  }
  constexpr int kLast = static_cast<int>(kItemCount);
  const int first = first_unanswered(end);
  if (first == kLast) {
    line += "; Q" + std::to_string(kLast) + " counts as 0";
  } else if (first < kLast) {
    line += "; Q" + std::to_string(first) + " to Q" + std::to_string(kLast) + " count as 0";
  }
  return line;
}

int first_unanswered(const EarlyEnd& end) {
  return end.why == StopReason::out_of_range || end.why == StopReason::cut_short ? end.item + 1
                                                                                 : end.item;
}

std::string describe_in_record(const EarlyEnd& end) {
  std::string line = describe(end);
  line.front() = 'T';
  return line;
}

std::optional<EarlyEnd> read_early_end(std::string_view line) {
  constexpr std::string_view kStart = "The answers stopped at Q";
  if (!line.starts_with(kStart)) {
    return std::nullopt;
  }
  const char* const end = line.data() + line.size();
  int item = 0;
  if (std::from_chars(line.data() + kStart.size(), end, item).ec != std::errc{} || item < 1 ||
      item > static_cast<int>(kItemCount)) {
    return std::nullopt;
  }
  // What a number out of range was kept as, or one cut short cut to: whatever follows these
  // words, read as a number.
  std::int32_t kept = 0;
  for (const std::string_view words : {"kept as ", "cut to "}) {
    if (const auto at = line.find(words); at != std::string_view::npos) {
      std::from_chars(line.data() + at + words.size(), end, kept);
    }
  }
  // Accepted only as the program words it, every word and number in its place.
  for (const StopReason why :
       {StopReason::not_a_number, StopReason::out_of_range, StopReason::input_ended,
        StopReason::word_too_large, StopReason::cut_short}) {
    const bool keeps = why == StopReason::out_of_range || why == StopReason::cut_short;
    if (why == StopReason::cut_short && item != static_cast<int>(kItemCount)) {
      continue;  // only the last answer has no later item to stop at
    }
    const EarlyEnd candidate{item, why, keeps ? kept : 0};
    if (describe_in_record(candidate) == line) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace vesk42
