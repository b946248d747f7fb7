// Severity bands and the table that places a scale score in one of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "questionnaire/scale.hpp"
#include "questionnaire/scoring.hpp"

namespace vesk42 {

enum class Band { Normal, Mild, Moderate, Severe, ExtremelySevere };

inline constexpr std::size_t kBandCount = 5;

/// Inclusive upper bounds of Normal, Mild, Moderate and Severe for one scale. Normal is open
/// downward (negative scores included); Extremely Severe takes everything above the last bound.
struct BandBounds {
  Scale scale;
  std::array<Score, kBandCount - 1> upper;
};

inline constexpr std::array<BandBounds, kScaleCount> kBandTable{{
    {Scale::Depression, {9, 12, 19, 26}},
    {Scale::Stress, {13, 17, 25, 33}},
    {Scale::Anxiety, {6, 9, 14, 19}},
}};

Band classify(Scale scale, Score score);

/// The first score of `band` on `scale`, for every band above Normal (which is open downward).
constexpr Score first_score(Scale scale, Band band) {
  const auto* const bounds =
      std::find_if(kBandTable.begin(), kBandTable.end(),
                   [scale](const BandBounds& row) { return row.scale == scale; });
  return band == Band::Normal || bounds == kBandTable.end()
             ? 0
             : bounds->upper[static_cast<std::size_t>(band) - 1] + 1;
}

/// The band's name as the results state it ("Extremely Severe", ...).
constexpr std::string_view name_of(Band band) {
  switch (band) {
    case Band::Normal:
      return "Normal";
    case Band::Mild:
      return "Mild";
    case Band::Moderate:
      return "Moderate";
    case Band::Severe:
      return "Severe";
    case Band::ExtremelySevere:
      return "Extremely Severe";
  }
  return {};
}

}  // namespace vesk42
