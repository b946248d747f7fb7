// The result file's early-end line: its words, made and read back.
#include "record/early_end.hpp"

#include <array>
#include <charconv>

#include "questionnaire/item_bank.hpp"
#include "record/item_label.hpp"

namespace vesk42 {

namespace {

constexpr std::string_view kLineStart = "The answers stopped at ";

// The reasons read_early_end tries in turn. One left out here would still be written to a file,
// but its line would not read back.
constexpr std::array kReasons{StopReason::not_a_number, StopReason::beyond_32_bits,
                              StopReason::input_ended, StopReason::word_too_large,
                              StopReason::cut_short};

// `typed` shows up in the words for cut_short alone; empty, it leaves just "not a whole number,
// cut to 2".
std::string stop_reason_words(const EarlyEnd& end, std::string_view typed) {
  switch (end.why) {
    case StopReason::not_a_number:
      return "not a whole number";
    case StopReason::beyond_32_bits:
      return "a number out of range, kept as " + std::to_string(end.kept);
    case StopReason::input_ended:
      return "the input ended";
    case StopReason::word_too_large:
      return "a word too large to hold in memory";
    case StopReason::cut_short:
      return (typed.empty() ? std::string() : std::string(typed) + " is ") +
             "not a whole number, cut to " + std::to_string(end.kept);
  }
  return {};
}

}  // namespace

// An answer that was kept still counts, so the zeros begin one item later: at Q5, cut_short gives
// 6 and input_ended gives 5. A kept answer to Q42 gives 43, past the last item.
int first_unanswered(const EarlyEnd& end) {
  return end.why == StopReason::beyond_32_bits || end.why == StopReason::cut_short ? end.item + 1
                                                                                   : end.item;
}

std::string early_end_details(const EarlyEnd& end, std::string_view typed) {
  constexpr int kLast = static_cast<int>(kItemCount);
  std::string details = item_name(end.item) + ": " + stop_reason_words(end, typed);
  const int first = first_unanswered(end);
  // Past the last item neither branch adds anything, as no item is left to count as 0.
  if (first == kLast) {
    details += "; " + item_name(kLast) + " counts as 0";
  } else if (first < kLast) {
    details += "; " + item_name(first) + " to " + item_name(kLast) + " count as 0";
  }
  return details;
}

// Made without the typed text, which EarlyEnd does not hold: read_early_end could not build the
// same line again with it.
std::string early_end_line(const EarlyEnd& end) {
  return std::string(kLineStart) + early_end_details(end);
}

std::optional<EarlyEnd> read_early_end(std::string_view line) {
  if (!line.starts_with(kLineStart)) {
    return std::nullopt;
  }
  const char* const end = line.data() + line.size();
  int item = 0;
  // The length is checked first, so that the index stays inside a line that ends right after the
  // opening words.
  if (line.size() == kLineStart.size() || line[kLineStart.size()] != 'Q' ||
      std::from_chars(line.data() + kLineStart.size() + 1, end, item).ec != std::errc{} ||
      item < 1 || item > static_cast<int>(kItemCount)) {
    return std::nullopt;
  }
  // What a number out of range was kept as, or one cut short cut to: whatever follows these
  // words, read as a number.
  std::int32_t kept = 0;
  // A number that is missing or does not fit leaves `kept` at 0; the comparison below then
  // decides.
  for (const std::string_view words : {"kept as ", "cut to "}) {
    if (const auto at = line.find(words); at != std::string_view::npos) {
      std::from_chars(line.data() + at + words.size(), end, kept);
    }
  }
  // Accepted only as the program words it, every word and number in its place.
  for (const StopReason why : kReasons) {
    const bool keeps = why == StopReason::beyond_32_bits || why == StopReason::cut_short;
    const EarlyEnd candidate{item, why, keeps ? kept : 0};
    // "Q05" also parses as 5, but the line built again says "Q5", so it is refused.
    if (early_end_line(candidate) == line) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace vesk42
