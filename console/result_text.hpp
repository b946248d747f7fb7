// The text of the result file: identity, every item with its answer, the scores.
#pragma once

#include <ostream>
#include <string_view>

#include "console/run_record.hpp"

namespace vesk42 {

inline constexpr std::string_view kResultFileName = "vesk42result.txt";

/// Writes the whole record; the text ends with ")" and no line end.
void write_result_text(std::ostream& out, const RunRecord& record);

}  // namespace vesk42
