// The sums a study's figures are worked out from, kept record by record over the complete
// records: counts of a fixed size whatever the study's size, and never a record itself.
#pragma once

#include <array>
#include <cstdint>

#include "questionnaire/answer_legend.hpp"
#include "questionnaire/item_bank.hpp"
#include "questionnaire/severity.hpp"

namespace vesk42 {

/// The highest score a scale of complete records can reach: 14 items of at most 3.
inline constexpr int kTopScore = static_cast<int>(kItemsPerScale) * kHighestRating;

/// One scale over the complete records. Item i is the scale's i-th item in number order.
struct ScaleFigures {
  std::array<std::int64_t, kBandCount> bands{};
  std::array<std::int64_t, kTopScore + 1> histogram{};
  /// The scale's score, summed and its square summed.
  std::int64_t sum = 0;
  std::int64_t sum_of_squares = 0;
  /// Each item's answer, summed, its square summed, and its product with the scale's score
  /// summed: enough for every item's spread and its correlation with the rest of its scale.
  std::array<std::int64_t, kItemsPerScale> item_sums{};
  std::array<std::int64_t, kItemsPerScale> item_sums_of_squares{};
  std::array<std::int64_t, kItemsPerScale> item_products{};
};

/// n times the sum of the products of two variables' deviations from their means over n pairs,
/// exact in whole numbers: n * sum(xy) - sum(x) * sum(y). With x for y, n times the sum of
/// squared deviations.
constexpr std::int64_t co_spread(std::int64_t n, std::int64_t sum_x, std::int64_t sum_y,
                                 std::int64_t sum_xy) {
  return n * sum_xy - sum_x * sum_y;
}

}  // namespace vesk42
