// The figures of a scale, from its running sums: every spread is a whole number until the last
// division, so the order the records came in changes no digit. The sums stay exact up to some
// seventy million records.
#include "study/numerics/scale_statistics.hpp"

#include <cmath>

#include "study/numerics/f_distribution.hpp"

namespace vesk42 {
namespace {

/// The `rank`-th smallest score (from 0) that `histogram` counts.
int score_at(const std::array<std::int64_t, kTopScore + 1>& histogram, std::int64_t rank) {
  std::int64_t below = 0;
  for (int points = 0; points <= kTopScore; ++points) {
    below += histogram[static_cast<std::size_t>(points)];
    if (rank < below) {
      return points;
    }
  }
  return kTopScore;
}

/// The inclusive quantile at `fraction` (0 to 1) of `count` scores: between the two nearest ranks,
/// in proportion.
double quantile(const std::array<std::int64_t, kTopScore + 1>& histogram, std::int64_t count,
                double fraction) {
  const double position = static_cast<double>(count - 1) * fraction;
  const auto below = static_cast<std::int64_t>(position);  // not negative: its floor
  const double low = score_at(histogram, below);
  if (below + 1 >= count) {
    return low;
  }
  const double high = score_at(histogram, below + 1);
  return low + (position - static_cast<double>(below)) * (high - low);
}

Estimate known(double value) {
  return {value, {}};
}
Estimate unknown(Unknown why) {
  return {std::nullopt, why};
}

/// Cronbach's alpha of `k` items from n times their spreads summed and n times their total's.
Estimate alpha_from(double k, std::int64_t items, std::int64_t total, Unknown why_not) {
  if (total == 0) {
    return unknown(why_not);
  }
  return known(k / (k - 1) * (1 - static_cast<double>(items) / static_cast<double>(total)));
}

/// The standard deviation (n - 1) of `n` values whose co-spread with themselves is `spread`.
Estimate deviation_from(std::int64_t n, std::int64_t spread) {
  if (n < 2) {
    return unknown(Unknown::too_few_records);
  }
  const auto count = static_cast<double>(n);
  return known(std::sqrt(static_cast<double>(spread) / (count * (count - 1))));
}

std::int64_t scale_spread(std::int64_t n, const ScaleFigures& figures) {
  return co_spread(n, figures.sum, figures.sum, figures.sum_of_squares);
}

std::int64_t item_spread(std::int64_t n, const ScaleFigures& figures, std::size_t item) {
  return co_spread(n, figures.item_sums[item], figures.item_sums[item],
                   figures.item_sums_of_squares[item]);
}

}  // namespace

std::optional<Spread> spread_of(std::int64_t n, const ScaleFigures& figures) {
  if (n == 0) {
    return std::nullopt;
  }
  return Spread{static_cast<double>(figures.sum) / static_cast<double>(n),
                deviation_from(n, scale_spread(n, figures)), quantile(figures.histogram, n, 0.5),
                quantile(figures.histogram, n, 0.25), quantile(figures.histogram, n, 0.75)};
}

Estimate alpha_of(std::int64_t n, const ScaleFigures& figures) {
  if (n < 2) {
    return unknown(Unknown::too_few_records);
  }
  std::int64_t items = 0;
  for (std::size_t i = 0; i < kItemsPerScale; ++i) {
    items += item_spread(n, figures, i);
  }
  return alpha_from(kItemsPerScale, items, scale_spread(n, figures), Unknown::scores_never_vary);
}

std::optional<Interval> feldt_interval(double alpha, std::int64_t n, std::int64_t k, double level) {
  if (n < 2 || k < 2) {
    return std::nullopt;
  }
  const auto between = static_cast<double>(n - 1);
  const double within = between * static_cast<double>(k - 1);
  const double tail = (1 - level) / 2;
  return Interval{1 - (1 - alpha) * f_quantile(1 - tail, between, within),
                  1 - (1 - alpha) * f_quantile(tail, between, within)};
}

ItemFigures item_figures(std::int64_t n, const ScaleFigures& figures, std::size_t item) {
  ItemFigures result;
  if (n == 0) {
    return result;
  }
  result.mean = known(static_cast<double>(figures.item_sums[item]) / static_cast<double>(n));
  const std::int64_t own = item_spread(n, figures, item);
  result.standard_deviation = deviation_from(n, own);
  if (n < 2) {
    return result;
  }
  // The rest of the scale is its score less this item: its spreads follow from the item's
  // product with the score.
  const std::int64_t with_total =
      co_spread(n, figures.item_sums[item], figures.sum, figures.item_products[item]);
  const std::int64_t rest = scale_spread(n, figures) - 2 * with_total + own;
  const std::int64_t with_rest = with_total - own;
  if (own == 0) {
    result.corrected_correlation = unknown(Unknown::answers_never_vary);
  } else if (rest == 0) {
    result.corrected_correlation = unknown(Unknown::rest_never_varies);
  } else {
    result.corrected_correlation =
        known(static_cast<double>(with_rest) /
              std::sqrt(static_cast<double>(own) * static_cast<double>(rest)));
  }
  std::int64_t others = 0;
  for (std::size_t i = 0; i < kItemsPerScale; ++i) {
    others += i == item ? 0 : item_spread(n, figures, i);
  }
  result.alpha_if_left_out =
      alpha_from(kItemsPerScale - 1, others, rest, Unknown::rest_never_varies);
  return result;
}

Estimate correlation(std::int64_t n, const ScaleFigures& first, const ScaleFigures& second,
                     std::int64_t sum_of_products) {
  if (n < 2) {
    return unknown(Unknown::too_few_records);
  }
  const std::int64_t first_spread = scale_spread(n, first);
  const std::int64_t second_spread = scale_spread(n, second);
  if (first_spread == 0 || second_spread == 0) {
    return unknown(Unknown::scores_never_vary);
  }
  return known(static_cast<double>(co_spread(n, first.sum, second.sum, sum_of_products)) /
               std::sqrt(static_cast<double>(first_spread) * static_cast<double>(second_spread)));
}

}  // namespace vesk42
