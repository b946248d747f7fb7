// The band table at every boundary, and beyond the usual range of scores.
#include "questionnaire/severity.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace vesk42 {
namespace {

// One row of the tables below: the band that classify must give for this score on this scale.
struct BandCase {
  Scale scale;
  Score score;
  Band band;
};

class ClassifyTest : public testing::TestWithParam<BandCase> {};

TEST_P(ClassifyTest, PlacesTheScoreInItsBand) {
  const BandCase& c = GetParam();
  EXPECT_EQ(classify(c.scale, c.score), c.band) << name_of(c.scale) << " score " << c.score;
}

using enum Band;
// The ends of the Score type itself. The first band has no lower limit and the last no upper one,
// so even these must classify as Normal and ExtremelySevere.
constexpr Score kLowest = std::numeric_limits<Score>::min();
constexpr Score kHighest = std::numeric_limits<Score>::max();

// Each boundary is pinned from both sides (9 and 10, 12 and 13, 19 and 20, 26 and 27), so a limit
// moved by one fails a row. 42 is the top of the usual range: 14 items answered 3.
INSTANTIATE_TEST_SUITE_P(Depression, ClassifyTest,
                         testing::Values(BandCase{Scale::Depression, kLowest, Normal},
                                         BandCase{Scale::Depression, -1, Normal},
                                         BandCase{Scale::Depression, 0, Normal},
                                         BandCase{Scale::Depression, 9, Normal},
                                         BandCase{Scale::Depression, 10, Mild},
                                         BandCase{Scale::Depression, 12, Mild},
                                         BandCase{Scale::Depression, 13, Moderate},
                                         BandCase{Scale::Depression, 19, Moderate},
                                         BandCase{Scale::Depression, 20, Severe},
                                         BandCase{Scale::Depression, 26, Severe},
                                         BandCase{Scale::Depression, 27, ExtremelySevere},
                                         BandCase{Scale::Depression, 42, ExtremelySevere},
                                         BandCase{Scale::Depression, kHighest, ExtremelySevere}));

// The limits differ from scale to scale: 13 is still Normal here but already Moderate for
// Depression, so a lookup in the wrong scale's row shows up.
INSTANTIATE_TEST_SUITE_P(
    Stress, ClassifyTest,
    testing::Values(BandCase{Scale::Stress, kLowest, Normal}, BandCase{Scale::Stress, -1, Normal},
                    BandCase{Scale::Stress, 0, Normal}, BandCase{Scale::Stress, 13, Normal},
                    BandCase{Scale::Stress, 14, Mild}, BandCase{Scale::Stress, 17, Mild},
                    BandCase{Scale::Stress, 18, Moderate}, BandCase{Scale::Stress, 25, Moderate},
                    BandCase{Scale::Stress, 26, Severe}, BandCase{Scale::Stress, 33, Severe},
                    BandCase{Scale::Stress, 34, ExtremelySevere},
                    BandCase{Scale::Stress, 42, ExtremelySevere},
                    BandCase{Scale::Stress, kHighest, ExtremelySevere}));

// Anxiety has the lowest limits of the three scales: 20 is ExtremelySevere here, Severe for
// Depression and Moderate for Stress.
INSTANTIATE_TEST_SUITE_P(
    Anxiety, ClassifyTest,
    testing::Values(BandCase{Scale::Anxiety, kLowest, Normal}, BandCase{Scale::Anxiety, -1, Normal},
                    BandCase{Scale::Anxiety, 0, Normal}, BandCase{Scale::Anxiety, 6, Normal},
                    BandCase{Scale::Anxiety, 7, Mild}, BandCase{Scale::Anxiety, 9, Mild},
                    BandCase{Scale::Anxiety, 10, Moderate}, BandCase{Scale::Anxiety, 14, Moderate},
                    BandCase{Scale::Anxiety, 15, Severe}, BandCase{Scale::Anxiety, 19, Severe},
                    BandCase{Scale::Anxiety, 20, ExtremelySevere},
                    BandCase{Scale::Anxiety, 42, ExtremelySevere},
                    BandCase{Scale::Anxiety, kHighest, ExtremelySevere}));

TEST(Severity, EachBandsFirstScoreIsWhereClassifyingBeginsIt) {
  for (const Scale scale : kResultOrder) {
    // Starts at 1 because the band at 0, Normal, reaches down without limit and so has no first
    // score to check.
    for (std::size_t i = 1; i < kBandCount; ++i) {
      const auto band = static_cast<Band>(i);
      const Score from = first_score(scale, band);
      EXPECT_EQ(classify(scale, from), band) << name_of(scale) << " " << name_of(band);
      // One point lower must fall in the band just before, which ties first_score and classify to
      // the same limits. For Depression and Mild, 10 gives Mild and 9 gives Normal. The cast
      // relies on the bands being numbered without gaps in rising severity.
      EXPECT_EQ(classify(scale, from - 1), static_cast<Band>(i - 1))
          << name_of(scale) << " " << name_of(band);
    }
  }
}

}  // namespace
}  // namespace vesk42
