// What one run gathers: the respondent's identity, the answers and the scale scores.
#pragma once

#include <optional>

#include "questionnaire/scoring.hpp"
#include "record/early_end.hpp"
#include "record/word.hpp"

namespace vesk42 {

/// Three words exactly as typed; the date is never parsed.
struct Respondent {
  Word first_name;
  Word last_name;
  Word date;
};

struct RunRecord {
  Respondent respondent;
  /// An answer the run never got to read (the input had ended or failed) stays 0.
  Answers answers{};
  ScaleScores scores;
  /// Where the answers stopped, when they stopped before all 42 were taken as typed.
  std::optional<EarlyEnd> stopped;
};

}  // namespace vesk42
