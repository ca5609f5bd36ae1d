/*
 * Computes each bound by inverting the regularised incomplete beta function in double precision,
 * and sets it directly where a beta parameter would be 0.
 */
#include "ClopperPearson.h"

#include "DoubleNormal.h"

#include <boost/math/special_functions/beta.hpp>

TProportionBounds ClopperPearsonOneSided(int64_t aX, int64_t aN, double aAlpha) {
    const auto x = static_cast<double>(aX);
    const auto n = static_cast<double>(aN);
    const double lower = aX == 0 ? 0.0 : boost::math::ibeta_inv(x, n - x + 1.0, aAlpha, TDoublePolicy());
    const double upper =
        aX == aN ? 1.0 : boost::math::ibeta_inv(x + 1.0, n - x, 1.0 - aAlpha, TDoublePolicy());
    return {lower, upper};
}
