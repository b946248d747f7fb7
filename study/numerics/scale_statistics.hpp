// What a scale's running sums say: the spread of its scores, Cronbach's alpha with Feldt's
// interval, each item's part in its scale, and the correlation of two scales; each figure with
// the reason where the records cannot give it.
#pragma once

#include <cstdint>
#include <optional>

#include "study/numerics/running_sums.hpp"

namespace vesk42 {

/// Why a figure cannot be worked out from the complete records.
enum class Unknown {
  too_few_records,     ///< fewer than two complete records
  scores_never_vary,   ///< every complete record has the same score on the scale
  answers_never_vary,  ///< every complete record gives the item the same answer
  rest_never_varies,   ///< the scale's other items always add up to the same
};

/// A figure from the complete records, or why there is none.
struct Estimate {
  std::optional<double> value;
  Unknown why = Unknown::too_few_records;  ///< where there is no value
};

/// Statistics of one scale's scores, where there are records enough to give them.
struct Spread {
  double mean;
  Estimate standard_deviation;  ///< with n - 1
  double median;
  double lower_quartile;  ///< inclusive quartiles, as spreadsheets' QUARTILE.INC
  double upper_quartile;
};

/// The scale's scores spread over `n` complete records, or nothing without one.
std::optional<Spread> spread_of(std::int64_t n, const ScaleFigures& figures);

/// Cronbach's alpha of the scale's 14 items over `n` complete records.
Estimate alpha_of(std::int64_t n, const ScaleFigures& figures);

/// An interval of alpha's likely values.
struct Interval {
  double low;
  double high;
};

/// Feldt's interval for alpha at `level` (0.95 for 95 %), from `n` records of `k` items:
/// (1 - alpha) / (1 - alpha's estimate) follows the F distribution with n - 1 and
/// (n - 1)(k - 1) degrees of freedom. Nothing below two records.
std::optional<Interval> feldt_interval(double alpha, std::int64_t n, std::int64_t k,
                                       double level = 0.95);

/// One item in its scale.
struct ItemFigures {
  Estimate mean;
  Estimate standard_deviation;  ///< with n - 1
  /// The item's Pearson correlation with the sum of the scale's other 13 items.
  Estimate corrected_correlation;
  /// The scale's alpha over its other 13 items.
  Estimate alpha_if_left_out;
};

/// The figures of the scale's `item`-th item (from 0, in number order) over `n` complete records.
ItemFigures item_figures(std::int64_t n, const ScaleFigures& figures, std::size_t item);

/// The Pearson correlation of two scales' scores over `n` complete records, from their sums and
/// the sum of their products.
Estimate correlation(std::int64_t n, const ScaleFigures& first, const ScaleFigures& second,
                     std::int64_t sum_of_products);

/// Below this many complete records alpha, its interval and the item figures are told to be
/// unstable.
inline constexpr std::int64_t kSteadyRecords = 10;

/// Below this corrected item-total correlation an item is marked as telling little of its scale.
inline constexpr double kLowItemCorrelation = 0.30;

}  // namespace vesk42
