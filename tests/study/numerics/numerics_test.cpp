// The study's own logarithm, exponential and log-gamma against the C library's, and the F
// distribution's quantiles against published values (as statistics packages give them).
#include <cmath>
#include <gtest/gtest.h>

#include "study/numerics/f_distribution.hpp"
#include "study/numerics/portable_math.hpp"

namespace vesk42 {
namespace {

TEST(PortableMath, AgreesWithTheCLibraryAcrossTheRangesTheStatisticsUse) {
  for (const double x : {1e-300, 4.9e-324, 1e-10, 0.001, 0.07, 0.5, 0.7071, 1.0, 1.4142, 2.0, 3.0,
                         10.0, 12345.678, 1e10, 1e300}) {
    EXPECT_NEAR(natural_log(x), std::log(x), 4e-16 * std::max(1.0, std::fabs(std::log(x)))) << x;
  }
  for (const double x :
       {-745.0, -700.0, -50.5, -1.0, -1e-9, 0.0, 1e-9, 0.34, 0.5, 1.0, 20.25, 700.0}) {
    EXPECT_NEAR(exponential(x) / std::exp(x), 1.0, 4e-16 * std::max(1.0, std::fabs(x))) << x;
  }
  for (const double x : {0.5, 1.0, 1.5, 2.0, 6.5, 9.99, 10.0, 10.5, 123.5, 6.5e5, 1.3e6}) {
    EXPECT_NEAR(log_gamma(x), std::lgamma(x), 1e-14 * std::max(1.0, std::fabs(std::lgamma(x))))
        << x;
  }
}

struct Quantile {
  double probability;
  double d1;
  double d2;
  double value;
};

TEST(FDistribution, QuantilesAreThePublishedOnes) {
  const Quantile cases[] = {
      {0.975, 1, 13, 6.4142543002505805},  // two records: the interval's widest
      {0.025, 1, 13, 0.0010205781439902542},
      {0.975, 9, 117, 2.2245603469636883},  // ten records
      {0.025, 9, 117, 0.29469919905444897},
      {0.5, 4, 4, 1.0},                             // equal degrees: the median is 1
      {0.975, 299, 3887, 1.17420235496223},         // three hundred records
      {0.025, 99999, 1299987, 0.9909272416071008},  // a hundred thousand
  };
  for (const Quantile& q : cases) {
    EXPECT_NEAR(f_quantile(q.probability, q.d1, q.d2), q.value, 1e-9 * q.value)
        << q.probability << " of F(" << q.d1 << ", " << q.d2 << ")";
  }
}

TEST(FDistribution, TheIncompleteBetaFunctionAtItsEdgesAndInside) {
  EXPECT_EQ(regularized_incomplete_beta(0, 2, 3), 0);
  EXPECT_EQ(regularized_incomplete_beta(1, 2, 3), 1);
  EXPECT_NEAR(regularized_incomplete_beta(0.3, 2.5, 3.5), 0.2967529892956661, 1e-13);
  EXPECT_NEAR(regularized_incomplete_beta(0.999, 0.5, 0.5), 0.9798649583666225, 1e-13);
  EXPECT_NEAR(regularized_incomplete_beta(0.07, 50, 650), 0.45794964869399213, 1e-11);
}

}  // namespace
}  // namespace vesk42
