// Reading a saved result back: the identity, the 42 answers and the three scores, each checked
// against the item bank and the scoring.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/run_record.hpp"

namespace vesk42 {

/// Why a text is not a result file this program can vouch for, and on which line.
struct ReadError {
  enum class Kind {
    not_a_result,  ///< the text is not laid out as a result file
    inconsistent,  ///< laid out as one, but its scores or its early end disagree with its answers
  };
  int line;
  std::string what;
  Kind kind = Kind::not_a_result;
};

/// Fills `record` from the text of a result file, with line feeds or CR LF, and with or without
/// a UTF-8 byte order mark before its first line. The first name is taken exactly as line 1
/// holds it, a byte order mark included. The text must have
/// the whole structure (the identity line with its three fields, every item's label exactly as
/// the item bank has it, the three score lines, the closing line with any design credit) and
/// its scores must be the sums of its answers. After the closing line only the line that tells
/// where the answers stopped may follow, exactly as the program words it, and every answer it
/// says counts as 0 must be 0.
std::optional<ReadError> read_result_text(std::string_view text, RunRecord& record);

}  // namespace vesk42
