// The summary's figures for small studies worked out by hand.
#include "study/summary.hpp"

#include <gtest/gtest.h>

#include "questionnaire/severity.hpp"
#include "study/numerics/scale_statistics.hpp"
#include "study/small_studies.hpp"

namespace vesk42 {
namespace {

TEST(StudySummary, ThreeRecordsOfOneAnswerEach) {
  // Depression scores 0, 14 and 28: Normal, Moderate, Extremely Severe.
  StudySummary summary;
  for (const std::int32_t answer : {0, 1, 2}) {
    summary.add("p" + std::to_string(answer) + ".txt", record_of(all(answer), answer), answer);
  }
  const ScaleFigures& depression = summary.figures(Scale::Depression);
  EXPECT_EQ(depression.bands, (std::array<std::int64_t, kBandCount>{1, 0, 1, 0, 1}));
  EXPECT_EQ(depression.histogram[0], 1);
  EXPECT_EQ(depression.histogram[14], 1);
  EXPECT_EQ(depression.histogram[28], 1);
  const Spread spread = *spread_of(summary.complete(), depression);
  EXPECT_DOUBLE_EQ(spread.mean, 14.0);
  EXPECT_DOUBLE_EQ(*spread.standard_deviation.value, 14.0);  // sqrt((196 + 0 + 196) / 2)
  EXPECT_DOUBLE_EQ(spread.median, 14.0);
  EXPECT_DOUBLE_EQ(spread.lower_quartile, 7.0);   // halfway between 0 and 14
  EXPECT_DOUBLE_EQ(spread.upper_quartile, 21.0);  // halfway between 14 and 28
  // Every item rises and falls with its scale: as consistent as a scale can be.
  EXPECT_DOUBLE_EQ(*alpha_of(summary.complete(), depression).value, 1.0);
  EXPECT_EQ(summary.earliest_saved(), 0);
  EXPECT_EQ(summary.latest_saved(), 2);
}

TEST(StudySummary, AlphaOfTwoRecordsWorkedOutByHand) {
  // Item 1: 3 and 1 (variance 2); the other 13: 0 and 1 (0.5 each); totals 3 and 14 (60.5).
  // alpha = 14/13 * (1 - (2 + 6.5) / 60.5) = 0.92562, as statistics.variance gives it too.
  std::array<std::int32_t, kItemsPerScale> first = all(0);
  first[0] = 3;
  StudySummary summary;
  summary.add("a.txt", record_of(first), std::nullopt);
  summary.add("b.txt", record_of(all(1)), std::nullopt);
  EXPECT_NEAR(*alpha_of(2, summary.figures(Scale::Depression)).value, 0.9256198347107438, 1e-12);
  // The other scales never vary: no alpha for them, and the reason why.
  EXPECT_EQ(alpha_of(2, summary.figures(Scale::Anxiety)).why, Unknown::scores_never_vary);
}

TEST(StudySummary, RecordsSetAsideAreInNoFigure) {
  StudySummary summary;
  summary.add("whole.txt", record_of(all(1)), std::nullopt);
  RunRecord ended = record_of(all(3));
  ended.stopped = EarlyEnd{5, StopReason::input_ended, 0};
  summary.add("ended.txt", ended, std::nullopt);
  RunRecord off = record_of(all(2));
  off.answers[0] = 7;
  off.answers[40] = -1;
  off.scores = score(off.answers);
  summary.add("off.txt", off, std::nullopt);
  summary.unread("broken.txt", "not a result file (line 1: ...); left out");

  EXPECT_EQ(summary.records(), 3);
  EXPECT_EQ(summary.complete(), 1);
  EXPECT_EQ(summary.ended_early(), 1);
  EXPECT_EQ(summary.out_of_range(), 1);
  EXPECT_EQ(summary.figures(Scale::Depression).histogram[14], 1);
  EXPECT_EQ(summary.figures(Scale::Depression).sum, 14);
  EXPECT_EQ(summary.figures(Scale::Depression).item_products[0], 14);
  EXPECT_EQ(summary.sum_of_products(0), 14 * 0);
  ASSERT_EQ(summary.set_aside().size(), 2U);
  EXPECT_EQ(summary.set_aside()[0].stopped_at(), 5);
  EXPECT_EQ(summary.set_aside()[1].out_of_range(), (std::vector<int>{1, 41}));
  // One complete record: a mean and a median, but no spread or alpha to speak of.
  EXPECT_FALSE(spread_of(1, summary.figures(Scale::Depression))->standard_deviation.value);
  EXPECT_FALSE(alpha_of(1, summary.figures(Scale::Depression)).value);
}

TEST(StudySummary, ARecordReadTwiceCountsOnceAndIsNamedWithItsFirstFile) {
  StudySummary summary;
  RunRecord ended = record_of(all(2));
  ended.stopped = EarlyEnd{9, StopReason::input_ended, 0};
  EXPECT_EQ(summary.add("p003.txt", record_of(all(1)), 100), std::nullopt);
  EXPECT_EQ(summary.add("p004.txt", ended, 200), std::nullopt);
  EXPECT_EQ(summary.add("p007.txt", record_of(all(1)), 300), 0U);
  EXPECT_EQ(summary.add("p008.txt", ended, 400), 1U);
  EXPECT_EQ(summary.records(), 2);
  EXPECT_EQ(summary.complete(), 1);
  EXPECT_EQ(summary.ended_early(), 1);
  EXPECT_EQ(summary.figures(Scale::Depression).sum, 14);
  EXPECT_EQ(summary.latest_saved(), 200) << "a copy's time is no record's";
  ASSERT_EQ(summary.read_twice().size(), 2U);
  EXPECT_EQ(summary.files().name(summary.read_twice()[0].file), "p007.txt");
  EXPECT_EQ(summary.files().name(summary.read_twice()[0].first), "p003.txt");
}

}  // namespace
}  // namespace vesk42
