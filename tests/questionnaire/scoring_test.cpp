// Scale scores as plain, exact sums of each scale's answers.
#include "questionnaire/scoring.hpp"

#include <gtest/gtest.h>
#include <limits>

#include "support/scores.hpp"

namespace vesk42 {
namespace {

Answers all(std::int32_t value) {
  Answers answers;
  answers.fill(value);
  return answers;
}

using testing::scores_of;

TEST(Score, SumsEveryAnswerOfAScaleUnchanged) {
  EXPECT_EQ(score(all(0)), scores_of(0, 0, 0));
  EXPECT_EQ(score(all(3)), scores_of(42, 42, 42));
  EXPECT_EQ(score(all(-1)), scores_of(-14, -14, -14));
}

TEST(Score, CountsEachItemTowardItsOwnScaleOnly) {
  // Answer n for item n: each scale's score is the sum of its own item numbers.
  Answers answers;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    answers[i] = static_cast<std::int32_t>(i + 1);
  }
  EXPECT_EQ(score(answers),
            scores_of(3 + 5 + 10 + 13 + 16 + 17 + 21 + 24 + 26 + 31 + 34 + 37 + 38 + 42,
                      1 + 6 + 8 + 11 + 12 + 14 + 18 + 22 + 27 + 29 + 32 + 33 + 35 + 39,
                      2 + 4 + 7 + 9 + 15 + 19 + 20 + 23 + 25 + 28 + 30 + 36 + 40 + 41));
}

TEST(Score, StaysExactBeyondThe32BitRange) {
  constexpr Score kMax = std::numeric_limits<std::int32_t>::max();
  constexpr Score kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(score(all(std::numeric_limits<std::int32_t>::max())),
            scores_of(14 * kMax, 14 * kMax, 14 * kMax));
  EXPECT_EQ(score(all(std::numeric_limits<std::int32_t>::min())),
            scores_of(14 * kMin, 14 * kMin, 14 * kMin));

  // Two answers of 2^31 - 1 wrap to -2 in 32 bits; the score must stay positive.
  Answers two_huge = all(0);
  two_huge[0] = std::numeric_limits<std::int32_t>::max();  // item 1, Stress
  two_huge[5] = std::numeric_limits<std::int32_t>::max();  // item 6, Stress
  EXPECT_EQ(score(two_huge), scores_of(0, 2 * kMax, 0));
}

}  // namespace
}  // namespace vesk42
