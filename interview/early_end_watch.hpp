// Following the reads of one run for where its answers stopped, and the notice that tells it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "record/early_end.hpp"

namespace vesk42 {

/// Follows the reads of one run and remembers where its answers stopped, if they did.
class EarlyEndWatch {
 public:
  /// After reading a name or the date: an input that failed there stops the answers at Q1.
  void after_word(const std::istream& in);
  /// After reading the answer of `item` into `answer`. Read as a word (not `whole_lines`), a
  /// number that something other than a space or a line end follows directly (2.5, 1e5, 0x3,
  /// 2,5) was cut short there: the answers stop at its item, whose digits it keeps, although
  /// the next item is the one that meets what follows. A sign that follows begins the next
  /// answer, as the stream reads it, but after the last answer, where nothing is read but the
  /// exit prompt's keys.
  void after_answer(std::istream& in, int item, std::int32_t answer, bool whole_lines);

  const std::optional<EarlyEnd>& stopped() const { return stopped_; }
  /// The word as it was typed where an answer was cut short ("2.5"), as far as the input holds
  /// it already, or nothing.
  const std::string& typed() const { return typed_; }

 private:
  std::optional<StopReason> before_answers_;
  std::optional<EarlyEnd> stopped_;
  std::string typed_;
};

/// The diagnostic that tells an early end, without the program's name: which item, why (in the
/// record's words, with the word `typed` where an answer was cut short), and which items count
/// as 0.
std::string early_end_notice(const EarlyEnd& end, std::string_view typed = {});

}  // namespace vesk42
