#include "NormalScoreSums.h"

#include "DoubleNormal.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Where the term changes by at most this share per rank, in the measure of Roughness, the fifth
// correction term is below 1e-17 of the term (the Bernoulli numbers' own decay does the rest).
constexpr double SmoothEnough = 0.03;
// The fewest ranks summed in closed form: below that the run is taken rank by rank.
constexpr int64_t MinSmoothRanks = 64;
// exp(A + B^2 / 2) and Phi(q - B) stay within a double's range for such slopes.
constexpr double MaxSlope = 20.0;

// B_2k / (2k)! for k = 1 … 4.
constexpr std::array<double, 4> BernoulliFactors = {1.0 / 12.0, -1.0 / 720.0, 1.0 / 30240.0,
                                                    -1.0 / 1209600.0};

// Q(z) = 1 - Phi(z), accurate in the upper tail.
double UpperTail(double aZ) {
    return 0.5 * boost::math::erfc(aZ / std::numbers::sqrt2, TDoublePolicy());
}

} // namespace

double TScoreTerm::operator()(double aQ) const {
    switch (Kind) {
    case Score:
        return aQ;
    case SquaredScore:
        return aQ * aQ;
    case Exp:
        return std::exp(A + B * aQ);
    }
    return 0.0;
}

TScoreSums::TScoreSums(const TPlottingPositions& aPositions, const TScoreTerm& aTerm)
    : FPositions(aPositions), FTerm(aTerm) {
    // S_0 is the term's polynomial (the exponential's factor kept apart), and
    // S_(j+1) = (j q + B) S_j + S_j', from d/du (w^j e^(Bq) S_j) = w^(j+1) e^(Bq) ((j q + B) S_j + S_j').
    const double b = FTerm.Kind == TScoreTerm::Exp ? FTerm.B : 0.0;
    FDerivative[0][FTerm.Kind == TScoreTerm::Score          ? 1
                   : FTerm.Kind == TScoreTerm::SquaredScore ? 2
                                                            : 0] = 1.0;
    for (size_t j = 0; j + 1 < FDerivative.size(); ++j) {
        const auto& s = FDerivative[j];
        auto& next = FDerivative[j + 1];
        for (size_t k = 0; k < s.size(); ++k) {
            next[k] += b * s[k];
            if (k + 1 < next.size())
                next[k + 1] += static_cast<double>(j) * s[k];
            if (k > 0)
                next[k - 1] += static_cast<double>(k) * s[k];
        }
    }

    for (size_t j = 0; j < FDerivative.size(); ++j)
        for (size_t k = 0; k < FDerivative[j].size(); ++k)
            if (FDerivative[j][k] != 0.0)
                FDegree[j] = k;
    const int64_t count = FPositions.Count;
    FSmooth = count >= MinSmoothCount && std::fabs(b) <= MaxSlope;
    if (FSmooth) {
        FFirst = SmoothFrom(1, 1);
        FLast = FFirst < 0 ? -1 : SmoothFrom(count, -1);
        FSmooth = FFirst > 0 && FLast > 0 && FLast - FFirst >= MinSmoothRanks;
    }
    if (!FSmooth) {
        FFirst = count + 1;
        FLast = count;
    }
    const auto termAt = [&](int64_t aR) { return FTerm(NormalQuantile(FPositions(aR))); };
    FHead.resize(static_cast<size_t>(FFirst));
    for (int64_t r = 1; r < FFirst; ++r)
        FHead[static_cast<size_t>(r)] = FHead[static_cast<size_t>(r - 1)] + termAt(r);
    if (!FSmooth)
        return;
    FTail.resize(static_cast<size_t>(count - FLast + 1));
    for (int64_t r = FLast + 1; r <= count; ++r)
        FTail[static_cast<size_t>(r - FLast)] = FTail[static_cast<size_t>(r - FLast - 1)] + termAt(r);
    if (FTerm.Kind == TScoreTerm::Exp)
        FUpperTail = PointAt((FFirst + FLast) / 2).Q - FTerm.B > 0.0;
    const double atFirst = Potential(FFirst) - termAt(FFirst);
    FMiddleBase = FHead.back() - atFirst;
    FMiddle = Potential(FLast) - atFirst;
}

TScoreSums::TPoint TScoreSums::PointAt(int64_t aR) const {
    const double q = NormalQuantile(FPositions(aR));
    return {q, std::sqrt(2.0 * std::numbers::pi) * std::exp(0.5 * q * q)};
}

double TScoreSums::Roughness(const TPoint& aPoint) const {
    const double b = FTerm.Kind == TScoreTerm::Exp ? std::fabs(FTerm.B) : 0.0;
    return FPositions.Span / FPositions.Divisor * aPoint.W * (1.0 + std::fabs(aPoint.Q) + b);
}

int64_t TScoreSums::SmoothFrom(int64_t aFrom, int aStep) const {
    const auto smooth = [&](int64_t aR) { return Roughness(PointAt(aR)) <= SmoothEnough; };
    if (smooth(aFrom))
        return aFrom;
    // The roughness falls from either end towards the middle of the scores, so a doubling walk finds a
    // smooth rank and a bisection the first one.
    const int64_t count = FPositions.Count;
    int64_t rough = aFrom;
    int64_t found = -1;
    for (int64_t distance = 1;; distance *= 2) {
        const int64_t r = aFrom + aStep * distance;
        if (r < 1 || r > count || 2 * distance > count)
            return -1;
        if (smooth(r)) {
            found = r;
            break;
        }
        rough = r;
    }
    while (std::llabs(found - rough) > 1) {
        const int64_t middle = rough + (found - rough) / 2;
        if (smooth(middle))
            found = middle;
        else
            rough = middle;
    }
    return found;
}

double TScoreSums::Potential(int64_t aR) const {
    const double u = FPositions(aR);
    const TPoint p = PointAt(aR);
    const double step = FPositions.Span / FPositions.Divisor; // du per rank
    const double phi = 1.0 / p.W;
    const double factor = FTerm.Kind == TScoreTerm::Exp ? std::exp(FTerm.A + FTerm.B * p.Q) : 1.0;
    double integral = 0.0; // an antiderivative of the term in u
    switch (FTerm.Kind) {
    case TScoreTerm::Score:
        integral = -phi;
        break;
    case TScoreTerm::SquaredScore:
        integral = u - p.Q * phi;
        break;
    case TScoreTerm::Exp: {
        const double scale = std::exp(FTerm.A + 0.5 * FTerm.B * FTerm.B);
        const double z = p.Q - FTerm.B;
        integral = FUpperTail ? -scale * UpperTail(z) : scale * UpperTail(-z);
        break;
    }
    }
    const auto polynomial = [&](size_t aJ) {
        const auto& s = FDerivative[aJ];
        double value = 0.0;
        for (size_t k = FDegree[aJ] + 1; k-- > 0;)
            value = value * p.Q + s[k];
        return value;
    };
    double corrections = 0.0;
    double power = step * p.W; // (du/dr * w)^j for j = 1, 3, 5, 7
    const double square = power * power;
    for (size_t k = 0; k < BernoulliFactors.size(); ++k) {
        corrections += BernoulliFactors[k] * power * polynomial(2 * k + 1);
        power *= square;
    }
    return integral / step + 0.5 * FTerm(p.Q) + factor * corrections;
}

double TScoreSums::Prefix(int64_t aR) const {
    if (aR < FFirst)
        return FHead[static_cast<size_t>(aR)];
    if (aR <= FLast)
        return FMiddleBase + Potential(aR);
    return FHead.back() + FMiddle + FTail[static_cast<size_t>(aR - FLast)];
}
