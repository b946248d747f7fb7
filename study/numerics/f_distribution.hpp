// The F distribution's quantiles, through the regularized incomplete beta function: what Feldt's
// interval for Cronbach's alpha is read from.
#pragma once

namespace vesk42 {

/// I_x(a, b) for x in [0, 1] and a, b > 0: the probability that a Beta(a, b) variable lies below x.
double regularized_incomplete_beta(double x, double a, double b);

/// The value below which an F variable with `d1` and `d2` degrees of freedom lies with
/// `probability` (strictly between 0 and 1).
double f_quantile(double probability, double d1, double d2);

}  // namespace vesk42
