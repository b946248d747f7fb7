// A scale's figures from its running sums, for records worked out by hand: alpha and Feldt's
// interval, each item against the rest of its scale, the scales against each other, and the
// reason given where the records cannot give a figure.
#include "study/numerics/scale_statistics.hpp"

#include <gtest/gtest.h>

#include "questionnaire/scoring.hpp"
#include "study/summary.hpp"

namespace vesk42 {
namespace {

/// A complete record whose Depression items are answered `first` (the scale's first item, Q3)
/// and `rest` (its other 13), and whose other scales are all `others`.
RunRecord record_of(std::int32_t first, std::int32_t rest, std::int32_t others = 0) {
  RunRecord record;
  record.answers.fill(others);
  const auto items = items_of(Scale::Depression);
  for (std::size_t i = 0; i < items.size(); ++i) {
    record.answers[static_cast<std::size_t>(items[i] - 1)] = i == 0 ? first : rest;
  }
  record.scores = score(record.answers);
  return record;
}

/// Three records: Q3 answered 0, 1, 0; the other 13 Depression items 0, 1, 2.
StudySummary three_records() {
  StudySummary summary;
  summary.add("a.txt", record_of(0, 0), std::nullopt);
  summary.add("b.txt", record_of(1, 1), std::nullopt);
  summary.add("c.txt", record_of(0, 2), std::nullopt);
  return summary;
}

TEST(ScaleStatistics, EachItemAgainstTheRestOfItsScaleWorkedOutByHand) {
  const StudySummary summary = three_records();
  const ScaleFigures& depression = summary.figures(Scale::Depression);
  // Q3 against the other 13 (totals 0, 13, 26): it rises where they do and falls back as they
  // go on rising, r = 0; against the whole score, which holds Q3 itself, it would not be 0.
  const ItemFigures q3 = item_figures(3, depression, 0);
  EXPECT_NEAR(*q3.mean.value, 1.0 / 3, 1e-15);
  EXPECT_NEAR(*q3.standard_deviation.value, 0.5773502691896257, 1e-15);
  EXPECT_NEAR(*q3.corrected_correlation.value, 0.0, 1e-15);
  // Without Q3 the 13 items are alike in every record: as consistent as a scale can be.
  EXPECT_NEAR(*q3.alpha_if_left_out.value, 1.0, 1e-15);
  // Q5, the second item: 0, 1, 2 against the rest 0, 13, 24.
  const ItemFigures q5 = item_figures(3, depression, 1);
  EXPECT_NEAR(*q5.mean.value, 1.0, 1e-15);
  EXPECT_NEAR(*q5.standard_deviation.value, 1.0, 1e-15);
  EXPECT_NEAR(*q5.corrected_correlation.value, 0.9988445981121533, 1e-13);
  EXPECT_NEAR(*q5.alpha_if_left_out.value, 0.9907621247113163, 1e-13);
  EXPECT_NEAR(*alpha_of(3, depression).value, 0.9921259842519685, 1e-13);
}

TEST(ScaleStatistics, FeldtsIntervalHasNMinusOneAndNMinusOneTimesKMinusOneDegrees) {
  // alpha 0.8 over 30 records of 14 items: F(29, 377); with the degrees swapped it would be
  // 0.633 to 0.876.
  const std::optional<Interval> interval = feldt_interval(0.8, 30, 14);
  ASSERT_TRUE(interval);
  EXPECT_NEAR(interval->low, 0.6768426972950998, 1e-9);
  EXPECT_NEAR(interval->high, 0.890892157491938, 1e-9);
  // A perfect alpha has no width to spread; below two records there is no interval.
  EXPECT_NEAR(feldt_interval(1.0, 30, 14)->low, 1.0, 1e-15);
  EXPECT_FALSE(feldt_interval(0.8, 1, 14));
}

TEST(ScaleStatistics, TheScalesCorrelationIsOverTheCompleteRecordsOnly) {
  StudySummary summary;
  // Depression 0, 14, 28 against Stress and Anxiety 0, 14, 14: r = 0.866.
  summary.add("a.txt", record_of(0, 0, 0), std::nullopt);
  summary.add("b.txt", record_of(1, 1, 1), std::nullopt);
  summary.add("c.txt", record_of(2, 2, 1), std::nullopt);
  // Set aside: had it counted, its scores would pull r towards -1.
  RunRecord ended = record_of(3, 3, 0);
  ended.stopped = EarlyEnd{40, StopReason::input_ended, 0};
  summary.add("ended.txt", ended, std::nullopt);
  const Estimate r = correlation(summary.complete(), summary.figures(Scale::Depression),
                                 summary.figures(Scale::Stress), summary.sum_of_products(0));
  EXPECT_NEAR(*r.value, 0.8660254037844387, 1e-13);
}

struct Undefined {
  const char* name;
  std::int64_t records;
  Estimate (*figure)(const StudySummary&);
  Unknown why;
};

TEST(ScaleStatistics, WhereTheRecordsCannotGiveAFigureTheyGiveTheReason) {
  const Undefined cases[] = {
      {"alpha of one record", 1,
       [](const StudySummary& s) { return alpha_of(1, s.figures(Scale::Depression)); },
       Unknown::too_few_records},
      {"alpha where the scores never vary", 3,
       [](const StudySummary& s) { return alpha_of(3, s.figures(Scale::Anxiety)); },
       Unknown::scores_never_vary},
      {"an item answered alike by all", 3,
       [](const StudySummary& s) {
         return item_figures(3, s.figures(Scale::Anxiety), 0).corrected_correlation;
       },
       Unknown::answers_never_vary},
      {"an item whose rest never varies", 3,
       [](const StudySummary& s) {
         return item_figures(3, s.figures(Scale::Depression), 0).alpha_if_left_out;
       },
       Unknown::rest_never_varies},
      {"the correlation with a scale that never varies", 3,
       [](const StudySummary& s) {
         return correlation(3, s.figures(Scale::Depression), s.figures(Scale::Anxiety),
                            s.sum_of_products(1));
       },
       Unknown::scores_never_vary},
  };
  // Q3 answered 0, 1, 2 and the rest of Depression 1 in every record; the other scales all 0.
  StudySummary summary;
  for (const std::int32_t answer : {0, 1, 2}) {
    summary.add("p" + std::to_string(answer) + ".txt", record_of(answer, 1), std::nullopt);
  }
  StudySummary one;
  one.add("p.txt", record_of(1, 2), std::nullopt);
  for (const Undefined& c : cases) {
    const Estimate estimate = c.figure(c.records == 1 ? one : summary);
    EXPECT_FALSE(estimate.value) << c.name;
    EXPECT_EQ(estimate.why, c.why) << c.name;
  }
}

}  // namespace
}  // namespace vesk42
