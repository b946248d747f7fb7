// The three scales of the questionnaire and the order in which results are shown.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vesk42 {

enum class Scale { Depression, Anxiety, Stress };

inline constexpr std::size_t kScaleCount = 3;

/// Scores, bands, the console report and the result file all list the scales in this order.
inline constexpr std::array<Scale, kScaleCount> kResultOrder{Scale::Depression, Scale::Stress,
                                                             Scale::Anxiety};

/// The scale's name as the respondent reads it in the results ("Depression", ...).
constexpr std::string_view name_of(Scale scale) {
  switch (scale) {
    case Scale::Depression:
      return "Depression";
    case Scale::Anxiety:
      return "Anxiety";
    case Scale::Stress:
      return "Stress";
  }
  return {};
}

}  // namespace vesk42
