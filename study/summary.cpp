// The summary's figures, from running counts and sums: no record is kept once it is counted.
#include "study/summary.hpp"

#include <algorithm>
#include <cmath>

#include "questionnaire/answer_legend.hpp"

namespace vesk42 {
namespace {

/// The `rank`-th smallest score (from 0) that `histogram` counts.
int score_at(const std::array<std::int64_t, kTopScore + 1>& histogram, std::int64_t rank) {
  // The running count of scores up to `points` first exceeds `rank` at the score holding that
  // rank. With two records at 0 and one at 3, rank 1 stops at 0 (1 < 2) and rank 2 at 3 (2 < 3).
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
  // Scores 2, 4, 6, 8 at 0.25 give position 0.75, so the result is 2 + 0.75 * (4 - 2) = 3.5.
  // `count` must be at least 1, which spread() checks first.
  const double position = static_cast<double>(count - 1) * fraction;
  const auto below = static_cast<std::int64_t>(position);  // not negative: its floor
  const double low = score_at(histogram, below);
  // The highest rank has no neighbour above it; a single score is its own median and quartiles.
  if (below + 1 >= count) {
    return low;
  }
  const double high = score_at(histogram, below + 1);
  return low + (position - static_cast<double>(below)) * (high - low);
}

/// n times the sum of squared deviations of n values from their mean, which is exact in whole
/// numbers: n * sum(x^2) - sum(x)^2.
std::int64_t spread_of(std::int64_t count, std::int64_t sum, std::int64_t sum_of_squares) {
  // The values 1, 2, 3 give 3 * 14 - 36 = 6, three times their squared deviations' sum of 2.
  return count * sum_of_squares - sum * sum;
}

}  // namespace

void StudySummary::add(const std::string& file, const RunRecord& record,
                       std::optional<std::int64_t> saved) {
  // Set-aside records still count here and in the saved range, though in no score figure.
  ++records_;
  if (saved) {
    earliest_ = earliest_ ? std::min(*earliest_, *saved) : *saved;
    latest_ = latest_ ? std::max(*latest_, *saved) : *saved;
  }
  std::vector<int> off = items_off_the_legend(record.answers);
  // A record that both stopped early and has answers off the legend raises both counters but makes
  // one entry, so the two counters can add up to more than the entries.
  if (record.stopped || !off.empty()) {
    ended_early_ += record.stopped ? 1 : 0;
    off_the_legend_ += off.empty() ? 0 : 1;
    set_aside_.push_back({file,
                          record.stopped ? std::optional<int>(record.stopped->item) : std::nullopt,
                          std::move(off)});
    return;
  }
  ++complete_;
  for (const Scale scale : kResultOrder) {
    ScaleFigures& tally = scales_[static_cast<std::size_t>(scale)];
    const Score total = record.scores[scale];
    ++tally.bands[static_cast<std::size_t>(classify(scale, total))];
    // The clamp keeps the index inside the histogram.
    ++tally.histogram[static_cast<std::size_t>(std::clamp<Score>(total, 0, kTopScore))];
    tally.sum += total;
    tally.sum_of_squares += total * total;
    const auto items = items_of(scale);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Item numbers start at 1, answers at index 0. The sums go by the item's place in its scale,
      // as alpha() reads them.
      const std::int64_t answer = record.answers[static_cast<std::size_t>(items[i] - 1)];
      tally.item_sums[i] += answer;
      tally.item_sums_of_squares[i] += answer * answer;
    }
  }
}

void StudySummary::unread(const std::string& file, const std::string& reason) {
  unread_.push_back({file, reason});
}

std::optional<Spread> StudySummary::spread(Scale scale) const {
  if (complete_ == 0) {
    return std::nullopt;
  }
  const ScaleFigures& tally = scales_[static_cast<std::size_t>(scale)];
  const auto n = static_cast<double>(complete_);
  Spread spread{
      static_cast<double>(tally.sum) / n, std::nullopt, quantile(tally.histogram, complete_, 0.5),
      quantile(tally.histogram, complete_, 0.25), quantile(tally.histogram, complete_, 0.75)};
  if (complete_ >= 2) {
    const auto deviations =
        static_cast<double>(spread_of(complete_, tally.sum, tally.sum_of_squares));
    // `deviations` already carries a factor n, hence n * (n - 1): for 1, 2, 3 it is 6 / 6, a
    // deviation of 1.
    spread.standard_deviation = std::sqrt(deviations / (n * (n - 1)));
  }
  return spread;
}

std::optional<double> StudySummary::alpha(Scale scale) const {
  if (complete_ < 2) {
    return std::nullopt;
  }
  const ScaleFigures& tally = scales_[static_cast<std::size_t>(scale)];
  const std::int64_t total = spread_of(complete_, tally.sum, tally.sum_of_squares);
  // Whole numbers make this test exact, and it keeps the division below from dividing by zero.
  if (total == 0) {
    return std::nullopt;
  }
  std::int64_t items = 0;
  for (std::size_t i = 0; i < kItemsPerScale; ++i) {
    items += spread_of(complete_, tally.item_sums[i], tally.item_sums_of_squares[i]);
  }
  constexpr double k = kItemsPerScale;
  // Both spreads carry the same factor n, which cancels. If all 14 items move together, items /
  // total is 14 / 196 and alpha is 14/13 * 13/14 = 1.
  return k / (k - 1) * (1 - static_cast<double>(items) / static_cast<double>(total));
}

}  // namespace vesk42
