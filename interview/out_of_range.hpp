// Telling the answers that lie outside 0 to 3: they are counted as typed and can change a band,
// and neither the dialogue nor the report shows them.
#pragma once

#include <optional>
#include <string>

#include "questionnaire/scoring.hpp"
#include "record/early_end.hpp"

namespace vesk42 {

/// The line that names them with their values, without the program's name ("answers outside 0
/// to 3, counted as typed: Q1 (10), Q2 (-5)"), or nothing when there are none. An answer the
/// input stopped at, out of range and kept at a limit, is told by the early end instead.
std::optional<std::string> describe_out_of_range(const Answers& answers,
                                                 const std::optional<EarlyEnd>& stopped);

}  // namespace vesk42
