// The ratings the answer legend offers, 0 to 3, and the answers that lie outside them.
#pragma once

#include <cstdint>
#include <vector>

#include "questionnaire/scoring.hpp"

namespace vesk42 {

/// The legend's ratings: 0, did not apply at all, to 3, applied very much or most of the time.
inline constexpr std::int32_t kLowestRating = 0;
inline constexpr std::int32_t kHighestRating = 3;

constexpr bool on_the_legend(std::int32_t answer) {
  return answer >= kLowestRating && answer <= kHighestRating;
}

/// The numbers of the items whose answers lie outside the legend, in item order. Such answers
/// are stored and counted as they are, and nothing in a score shows them.
std::vector<int> items_out_of_range(const Answers& answers);

}  // namespace vesk42
