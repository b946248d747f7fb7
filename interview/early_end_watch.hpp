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
  /// After reading the answer of `item` into `answer`.
  void after_answer(const std::istream& in, int item, std::int32_t answer);
  /// After the last answer was read into `answer`: whether it ended at a line end or a space.
  void after_last_answer(std::istream& in, int item, std::int32_t answer);

  const std::optional<EarlyEnd>& stopped() const { return stopped_; }

 private:
  std::optional<StopReason> before_answers_;
  std::optional<EarlyEnd> stopped_;
};

/// The diagnostic that tells an early end, without the program's name: which item, why (in the
/// record's words), and which items count as 0.
std::string early_end_notice(const EarlyEnd& end);

}  // namespace vesk42
