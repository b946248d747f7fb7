// Series that converge fast once the argument is brought into a narrow range by its binary
// exponent, as any C library does, but written out so that every system gets the same result.
#include "study/numerics/portable_math.hpp"

#include <bit>
#include <cstdint>
#include <limits>

namespace vesk42 {
namespace {

// ln 2 in two parts: the first with its low bits clear, so that k * kLn2High is exact for any
// exponent k a double has.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kSqrt2 = 1.41421356237309504880;
constexpr double kHalfLn2Pi = 0.918938533204672741780;  // ln(2π) / 2

constexpr int kMantissaBits = 52;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;
constexpr int kExponentBias = 1023;

/// 2^k for k from -1022 to 1023, built from its bits.
double power_of_two(int k) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(k + kExponentBias) << kMantissaBits);
}

}  // namespace

double natural_log(double x) {
  if (!(x > 0) || x == std::numeric_limits<double>::infinity()) {
    return x == 0 ? -std::numeric_limits<double>::infinity()
                  : std::numeric_limits<double>::quiet_NaN();
  }
  int exponent = 0;
  if (x < std::numeric_limits<double>::min()) {
    x *= 0x1p54;  // a subnormal number, made normal
    exponent -= 54;
  }
  const auto bits = std::bit_cast<std::uint64_t>(x);
  exponent += static_cast<int>(bits >> kMantissaBits) - kExponentBias;
  // x = m * 2^exponent with m in [1, 2), then in [sqrt(1/2), sqrt(2)).
  auto m = std::bit_cast<double>((bits & kMantissaMask) |
                                 (static_cast<std::uint64_t>(kExponentBias) << kMantissaBits));
  if (m > kSqrt2) {
    m /= 2;
    ++exponent;
  }
  // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), with |s| below 0.1716: s^2 is below 0.03,
  // and fifteen terms reach far below the last place.
  const double s = (m - 1) / (m + 1);
  const double s2 = s * s;
  double series = 0;
  for (int n = 29; n >= 3; n -= 2) {
    series = (series + 1.0 / n) * s2;
  }
  const double ln_m = 2 * s + 2 * s * series;
  return exponent * kLn2High + (ln_m + exponent * kLn2Low);
}

double exponential(double x) {
  if (x != x) {
    return x;
  }
  if (x > 709.78) {
    return std::numeric_limits<double>::infinity();
  }
  if (x < -745.2) {
    return 0;
  }
  // x = k ln 2 + r with |r| at most ln(2) / 2; e^r by its Taylor series, to r^20 / 20!.
  const double nearest = x / (kLn2High + kLn2Low);
  const int k = static_cast<int>(nearest < 0 ? nearest - 0.5 : nearest + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  double series = 1;
  for (int n = 20; n >= 1; --n) {
    series = 1 + series * r / n;
  }
  if (k < -1022) {
    return series * power_of_two(k + 1000) * power_of_two(-1000);
  }
  return series * power_of_two(k);
}

double log_gamma(double x) {
  // Γ(x) = Γ(x + 1) / x brings x to 10 or more, where Stirling's series converges fast: its
  // terms to 1 / (156 x^13) leave an error below 3e-17 there.
  double shifted = 0;
  while (x < 10) {
    shifted -= natural_log(x);
    x += 1;
  }
  const double inverse = 1 / x;
  const double inverse2 = inverse * inverse;
  const double series =
      inverse *
      (1.0 / 12 +
       inverse2 *
           (-1.0 / 360 +
            inverse2 * (1.0 / 1260 +
                        inverse2 * (-1.0 / 1680 +
                                    inverse2 * (1.0 / 1188 +
                                                inverse2 * (-691.0 / 360360 + inverse2 / 156))))));
  return shifted + (x - 0.5) * natural_log(x) - x + kHalfLn2Pi + series;
}

}  // namespace vesk42
