// The line that states a scale's score wherever it is printed.
#pragma once

#include <string>

#include "questionnaire/scale.hpp"
#include "questionnaire/scoring.hpp"
#include "text/decimal.hpp"

namespace vesk42 {

/// Appends "Your <Scale> scale result is ", which the score follows.
inline void append_score_label(std::string& text, Scale scale) {
  text += "Your ";
  text += name_of(scale);
  text += " scale result is ";
}

/// Appends "Your <Scale> scale result is <score>"; the console report and the result file add
/// their own framing.
inline void append_score_line(std::string& text, Scale scale, Score score) {
  append_score_label(text, scale);
  append_decimal(text, score);
}

}  // namespace vesk42
