// What a study's summary page shows, gathered record by record in counters of a fixed size: the
// bands, the spread of the scores and each scale's internal consistency over the complete
// records, and the records set aside, by file name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "questionnaire/answer_legend.hpp"
#include "questionnaire/item_bank.hpp"
#include "questionnaire/severity.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

/// The highest score a scale of complete records can reach: 14 items of at most 3.
inline constexpr int kTopScore = static_cast<int>(kItemsPerScale) * kHighestRating;

/// A record left out of every figure, and why.
struct SetAside {
  std::string file;
  std::optional<int> stopped_at;  ///< the item where the answers stopped early
  std::vector<int> out_of_range;  ///< the items answered outside 0 to 3
};

/// A file that held no record the study could take, and the reason told for it.
struct Unread {
  std::string file;
  std::string reason;
};

/// One scale over the complete records.
struct ScaleFigures {
  std::array<std::int64_t, kBandCount> bands{};
  std::array<std::int64_t, kTopScore + 1> histogram{};
  // Running sums for the mean, the spread and Cronbach's alpha: of the scale's score, and of
  // each of its items' answers, and of their squares.
  std::int64_t sum = 0;
  std::int64_t sum_of_squares = 0;
  std::array<std::int64_t, kItemsPerScale> item_sums{};
  std::array<std::int64_t, kItemsPerScale> item_sums_of_squares{};
};

/// Statistics of one scale's scores, where there are records enough to give them.
struct Spread {
  double mean;
  std::optional<double> standard_deviation;  ///< with n - 1; none below two records
  double median;
  double lower_quartile;  ///< inclusive quartiles, as spreadsheets' QUARTILE.INC
  double upper_quartile;
};

class StudySummary {
 public:
  void add(const std::string& file, const RunRecord& record, std::optional<std::int64_t> saved);
  void unread(const std::string& file, const std::string& reason);

  std::int64_t records() const { return records_; }
  std::int64_t complete() const { return complete_; }
  std::int64_t ended_early() const { return ended_early_; }
  std::int64_t off_the_legend() const { return off_the_legend_; }
  const std::vector<Unread>& unread_files() const { return unread_; }
  const std::vector<SetAside>& set_aside() const { return set_aside_; }
  std::optional<std::int64_t> earliest_saved() const { return earliest_; }
  std::optional<std::int64_t> latest_saved() const { return latest_; }
  const ScaleFigures& figures(Scale scale) const {
    return scales_[static_cast<std::size_t>(scale)];
  }

  /// The scale's scores spread, or nothing without a complete record.
  std::optional<Spread> spread(Scale scale) const;
  /// Cronbach's alpha of the scale's 14 items over the complete records: nothing below two
  /// records, or where the scale's totals do not vary.
  std::optional<double> alpha(Scale scale) const;

 private:
  std::int64_t records_ = 0;
  std::int64_t complete_ = 0;
  std::int64_t ended_early_ = 0;
  std::int64_t off_the_legend_ = 0;
  std::vector<Unread> unread_;
  std::vector<SetAside> set_aside_;
  std::optional<std::int64_t> earliest_;
  std::optional<std::int64_t> latest_;
  std::array<ScaleFigures, kScaleCount> scales_{};
};

}  // namespace vesk42
