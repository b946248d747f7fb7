// Where and why the answers stopped before all 42 were taken as typed, and the result file's line
// that keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk42 {

enum class StopReason {
  not_a_number,    ///< no digit where an answer was due (a letter, a point, a sign alone)
  beyond_32_bits,  ///< more than a 32-bit answer holds; the nearer limit is kept
  input_ended,     ///< the end of the input, or a read that failed
  word_too_large,  ///< a name or the date larger than the memory left
  /// An answer's digits directly followed by more than a space or a line end (2.5, 1e5, 0x3):
  /// the leading digits are kept, as the dialogue took them, and the answers stop there; the
  /// next item, which meets what followed, counts as 0.
  cut_short,
};

/// The first item whose answer was not taken as typed, and why.
struct EarlyEnd {
  int item;
  StopReason why;
  /// What the item holds: the limit for an answer out of range, the leading digits of one cut
  /// short, else 0.
  std::int32_t kept;
};

/// The first item that counts as 0 after an early end.
int first_unanswered(const EarlyEnd& end);

/// The early end in the record's words, from its item on: "Q5: not a whole number; Q5 to Q42
/// count as 0". The result file's line and the program's notice both tell it so; the notice
/// names what was `typed` where an answer was cut short: "Q5: 2.5 is not a whole number, cut to
/// 2; Q6 to Q42 count as 0".
std::string early_end_details(const EarlyEnd& end, std::string_view typed = {});

/// The result file's last line for an early end, without its line end: "The answers stopped at
/// Q5: the input ended; Q5 to Q42 count as 0". Records saved before read back by these words.
std::string early_end_line(const EarlyEnd& end);

/// The early end a result file's last line tells, if it is exactly such a line.
std::optional<EarlyEnd> read_early_end(std::string_view line);

}  // namespace vesk42
