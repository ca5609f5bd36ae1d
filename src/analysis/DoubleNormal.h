#pragma once

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/erf.hpp>

// Boost evaluates a double's quantile in long double by default, four times slower than in double;
// the statistics are printed to far fewer digits than either carries.
using TDoublePolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
using TDoubleNormal = boost::math::normal_distribution<double, TDoublePolicy>;

inline double NormalQuantile(double aP) {
    return boost::math::quantile(TDoubleNormal(), aP);
}

// Phi(z), the standard normal distribution function.
inline double NormalCdf(double aZ) {
    return 0.5 * boost::math::erfc(-aZ / 1.4142135623730950488, TDoublePolicy());
}
