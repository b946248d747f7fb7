// The text of the result file: identity, every item with its answer, the scores.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

#include "record/result_name.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

/// What follows the first name on the line that introduces the scores.
inline constexpr std::string_view kScoresFollow = "\t Your test results are as follows:";
/// The closing line: this, a design credit, and ")". Nothing follows it.
inline constexpr std::string_view kClosingStart = "Thank you for completing the VESK-42  v2 (";
inline constexpr std::string_view kDesignCredit = "designed by the vesk42 project, 2026";

/// U+FEFF in UTF-8: Notepad, among others, starts a UTF-8 file it saves with it, and answers
/// piped from such a file begin the first name with it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The line ends of a complete record: 105 lines, the last without one.
inline constexpr std::size_t kResultLineEnds = 104;

/// The length of the shortest record there can be, every word empty and every answer and score
/// 0, which the check before the first question reserves space for; worked out without writing
/// it (the tests hold it to the text `write_result_text` writes).
std::size_t shortest_result_size();

/// Writes the whole record; the text ends with ")" and no line end, or, where the answers
/// stopped early, with one more line that tells where and why, and no line end after it.
void write_result_text(std::ostream& out, const RunRecord& record);

}  // namespace vesk42
