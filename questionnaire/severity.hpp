// Severity bands and the table that places a scale score in one of them.
#pragma once

#include <array>
#include <cstddef>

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

}  // namespace vesk42
