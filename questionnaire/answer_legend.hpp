// The ratings the answer legend offers, 0 to 3, and the answers that lie outside them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "questionnaire/scoring.hpp"

namespace vesk42 {

/// The legend's ratings: 0, did not apply at all, to 3, applied very much or most of the time.
inline constexpr std::int32_t kLowestRating = 0;
inline constexpr std::int32_t kHighestRating = 3;

/// What each rating stands for, from the lowest to the highest, as the legend words it.
inline constexpr std::array<std::string_view, kHighestRating - kLowestRating + 1> kLegendLabels{
    "Did not apply to me at all", "Applied to me to some degree, or some of the time",
    "Applied to me to a considerable degree, or a good part of time",
    "Applied to me very much, or most of the time"};

constexpr bool on_the_legend(std::int32_t answer) {
  return answer >= kLowestRating && answer <= kHighestRating;
}

/// The numbers of the items whose answers lie outside the legend, in item order. Such answers
/// are stored and counted as they are, and nothing in a score shows them.
std::vector<int> items_out_of_range(const Answers& answers);

}  // namespace vesk42
