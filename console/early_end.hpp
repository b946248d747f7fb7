// Where and why the answers stopped before all 42 were taken as typed.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace vesk42 {

enum class StopReason {
  not_a_number,    ///< no digit where an answer was due (a letter, a point, a sign alone)
  out_of_range,    ///< more than a 32-bit answer holds; the nearer limit is kept
  input_ended,     ///< the end of the input, or a read that failed
  word_too_large,  ///< a name or the date larger than the memory left
  /// The last answer's digits directly followed by more than a line end (2.5, 1e5, 0x3): the
  /// leading digits are kept, as the dialogue took them. No later item is there to stop at.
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

/// Follows the reads of one run and remembers where its answers stopped, if they did.
class StopWatch {
 public:
  /// After reading a name or the date: an input that failed there stops the answers at Q1.
  void after_word(const std::istream& in);
  /// After reading the answer of `item` into `answer`.
  void after_answer(const std::istream& in, int item, std::int32_t answer);
  /// After the last answer was read into `answer`: whether it ended at a line end or a space.
  void after_last_answer(std::istream& in, int item, std::int32_t answer);
  const std::optional<EarlyEnd>& stopped() const { return stopped_; }

 private:
  std::optional<StopReason> before_answers_;
  std::optional<EarlyEnd> stopped_;
};

/// The line that tells it, without the program's name: which item, why, and which items count
/// as 0.
std::string describe(const EarlyEnd& end);

/// The same words as the result file's last line keeps them, begun with a capital.
std::string describe_in_record(const EarlyEnd& end);

/// The early end a result file's last line tells, if it is exactly such a line.
std::optional<EarlyEnd> read_early_end(std::string_view line);

/// The first item that counts as 0 after an early end.
int first_unanswered(const EarlyEnd& end);

}  // namespace vesk42
