// The natural logarithm, the exponential and the logarithm of the gamma function in plain
// arithmetic: the same bits from the Linux and the Windows program, whose C libraries round
// differently, and no maths library for the program to load at every start.
#pragma once

namespace vesk42 {

/// ln x for a finite x > 0, within a few units in the last place.
double natural_log(double x);

/// e^x, within a few units in the last place; 0 far below -708, infinity above 709.
double exponential(double x);

/// ln Γ(x) for x > 0, to about 1e-14 relative.
double log_gamma(double x);

}  // namespace vesk42
