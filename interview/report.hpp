// The results report shown on the console after the last answer.
#pragma once

#include <ostream>
#include <string_view>

#include "questionnaire/scoring.hpp"
#include "questionnaire/severity.hpp"

namespace vesk42 {

/// The line shown for a scale in a band, with its leading line breaks.
std::string_view band_text(Scale scale, Band band);

/// Writes the scores, one severity line per scale and the thanks.
void write_report(std::ostream& out, std::string_view first_name, const ScaleScores& scores);

/// Writes the thanks alone, as the report ends: for a study that shows no results.
void write_thanks(std::ostream& out);

}  // namespace vesk42
