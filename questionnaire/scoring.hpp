// Scale scores: the plain sum of each scale's 14 answers.
#pragma once

#include <array>
#include <cstdint>

#include "questionnaire/item_bank.hpp"
#include "questionnaire/scale.hpp"

namespace vesk42 {

/// One answer per item as read, unchecked; answers[n - 1] belongs to item n.
using Answers = std::array<std::int32_t, kItemCount>;

/// A sum of 14 answers of 32 bits each always fits in 64 bits, so a score is exact whatever was
/// typed: answers far outside 0 to 3 can never wrap around into a harmless-looking score.
using Score = std::int64_t;

class ScaleScores {
 public:
  constexpr Score& operator[](Scale scale) { return scores_[static_cast<std::size_t>(scale)]; }
  constexpr Score operator[](Scale scale) const { return scores_[static_cast<std::size_t>(scale)]; }
  friend constexpr bool operator==(const ScaleScores&, const ScaleScores&) = default;

 private:
  std::array<Score, kScaleCount> scores_{};
};

ScaleScores score(const Answers& answers);

}  // namespace vesk42
