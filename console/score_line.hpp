// The line that states a scale's score wherever it is printed.
#pragma once

#include <string>

#include "console/decimal.hpp"
#include "questionnaire/scale.hpp"
#include "questionnaire/scoring.hpp"

namespace vesk42 {

/// Appends "Your <Scale> scale result is <score>"; the console report and the result file add
/// their own framing.
inline void append_score_line(std::string& text, Scale scale, Score score) {
  text += "Your ";
  text += name_of(scale);
  text += " scale result is ";
  append_decimal(text, score);
}

}  // namespace vesk42
