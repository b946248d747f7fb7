// The incomplete beta function by its continued fraction (evaluated by Lentz's method), and its
// inverse by bisection, which cannot fail to converge.
#include "study/numerics/f_distribution.hpp"

#include "study/numerics/portable_math.hpp"

namespace vesk42 {
namespace {

constexpr double kTiny = 1e-300;     ///< keeps a denominator of the fraction off zero
constexpr double kEpsilon = 1e-16;   ///< the fraction is done when a step changes it less
constexpr int kMostSteps = 1000000;  ///< far more than the largest study needs

double log_beta(double a, double b) {
  return log_gamma(a) + log_gamma(b) - log_gamma(a + b);
}

/// `value`, or the tiny number of its sign nearest to it where it is nearer zero than that.
double off_zero(double value) {
  if (value < 0) {
    return value > -kTiny ? -kTiny : value;
  }
  return value < kTiny ? kTiny : value;
}

/// The continued fraction of I_x(a, b), which converges fast for x below (a + 1) / (a + b + 2).
double beta_fraction(double x, double a, double b) {
  double c = 1;
  double d = 1 / off_zero(1 - (a + b) * x / (a + 1));
  double fraction = d;
  const auto step = [&](double coefficient) {
    d = 1 / off_zero(1 + coefficient * d);
    c = off_zero(1 + coefficient / c);
    const double change = c * d;
    fraction *= change;
    return change;
  };
  for (int m = 1; m <= kMostSteps; ++m) {
    const double even = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
    step(even);
    const double odd = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
    const double change = step(odd);
    if ((change > 1 ? change - 1 : 1 - change) < kEpsilon) {
      break;
    }
  }
  return fraction;
}

}  // namespace

double regularized_incomplete_beta(double x, double a, double b) {
  if (x <= 0) {
    return 0;
  }
  if (x >= 1) {
    return 1;
  }
  const double front = exponential(a * natural_log(x) + b * natural_log(1 - x) - log_beta(a, b));
  // The fraction for x or, by I_x(a, b) = 1 - I_(1-x)(b, a), for 1 - x: whichever converges.
  if (x < (a + 1) / (a + b + 2)) {
    return front * beta_fraction(x, a, b) / a;
  }
  return 1 - front * beta_fraction(1 - x, b, a) / b;
}

double f_quantile(double probability, double d1, double d2) {
  // An F variable f lies below a value where the Beta(d1 / 2, d2 / 2) variable
  // d1 f / (d1 f + d2) lies below its image: bisect on that, in [0, 1].
  double low = 0;
  double high = 1;
  for (int halving = 0; halving < 200 && low < high; ++halving) {
    const double middle = low + (high - low) / 2;
    if (middle == low || middle == high) {
      break;
    }
    if (regularized_incomplete_beta(middle, d1 / 2, d2 / 2) < probability) {
      low = middle;
    } else {
      high = middle;
    }
  }
  const double y = low + (high - low) / 2;
  return d2 * y / (d1 * (1 - y));
}

}  // namespace vesk42
