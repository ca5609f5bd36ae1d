#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Evenly spaced plotting positions u_r = Base + Span (r - Shift) / Divisor for r = 1 … Count, ascending
// in r. Every user computes a position in these same operations, so a position taken one at a time and
// one inside a sum are the same number.
struct TPlottingPositions {
    double Base = 0.0;
    double Span = 1.0;
    double Shift = 0.0;
    double Divisor = 1.0;
    int64_t Count = 0;

    double operator()(int64_t aR) const { return Base + Span * (static_cast<double>(aR) - Shift) / Divisor; }
};

// What is summed over the normal scores q_r = Phi^-1(u_r) of the positions.
struct TScoreTerm {
    enum TKind { Score, SquaredScore, Exp };
    TKind Kind = Score;
    // Exp: exp(A + B q).
    double A = 0.0;
    double B = 0.0;

    double operator()(double aQ) const;
};

// The sums of a term over the first r normal scores of a run of positions, for any r.
//
// ROS takes a normal quantile (and for an imputed value an exp) per result; a national selection has
// some hundred thousand results in a handful of such runs. Where the scores vary slowly from one rank to
// the next, a sum over ranks is the integral of the term plus the Euler–Maclaurin corrections from the
// derivatives at its two ends (Abramowitz and Stegun 1964, 23.1.30), and each of those has a closed form
// in q (d/du = w d/dq with w = 1 / phi(q)). Near 0 and 1 the scores change too fast for that, and the
// ranks there are summed one by one; so are short runs. Four correction terms and the smoothness bound
// below keep the remainder under 1e-17 of the sum: the sums agree with the ones taken rank by rank to
// their rounding (tests compare them).
class TScoreSums {
public:
    TScoreSums(const TPlottingPositions& aPositions, const TScoreTerm& aTerm);

    // The sum of the term over ranks 1 … aR (0 <= aR <= Count).
    double Prefix(int64_t aR) const;
    double Total() const { return Prefix(FPositions.Count); }
    // Whether the middle ranks are summed in closed form (else every rank is taken).
    bool Smooth() const { return FSmooth; }

    // Runs shorter than this are summed rank by rank: the closed form costs some hundred ranks' work.
    static constexpr int64_t MinSmoothCount = 1024;

private:
    struct TPoint {
        double Q;
        double W; // 1 / phi(q)
    };
    TPoint PointAt(int64_t aR) const;
    // How fast the term changes per rank at aR, relative to itself.
    double Roughness(const TPoint& aPoint) const;
    // The Euler–Maclaurin potential: the sum over ranks m … r is Potential(r) - Potential(m) + f(m).
    double Potential(int64_t aR) const;
    // The first rank from aFrom towards aTowards (a step of +-1) whose roughness is small enough, or -1.
    int64_t SmoothFrom(int64_t aFrom, int aStep) const;

    TPlottingPositions FPositions;
    TScoreTerm FTerm;
    bool FSmooth = false;
    // With FSmooth: ranks 1 … FFirst - 1 and FLast + 1 … Count are taken one by one, FFirst … FLast in
    // closed form. Without: every rank is in FHead.
    int64_t FFirst = 1;
    int64_t FLast = 0;
    std::vector<double> FHead; // FHead[k]: the sum over ranks 1 … k
    std::vector<double> FTail; // FTail[k]: the sum over ranks FLast + 1 … FLast + k
    double FMiddleBase = 0.0;  // the sum over ranks 1 … FFirst - 1, less Potential(FFirst), plus f(FFirst)
    double FMiddle = 0.0;      // the sum over ranks FFirst … FLast
    // The polynomials S_j of the derivatives: d^j f / du^j = w^j e^(A + B q) S_j(q) for the exponential
    // term, w^j S_j(q) for the others; the odd ones 1, 3, 5, 7 are used.
    static constexpr int Corrections = 4;
    std::array<std::array<double, 2 * Corrections + 2>, 2 * Corrections> FDerivative{};
    std::array<std::size_t, 2 * Corrections> FDegree{}; // of each S_j: the higher coefficients are 0
    // The Exp term's antiderivative is taken as e^(A + B^2/2) times Phi(q - B), or times -Q(q - B) where
    // the run lies in the upper tail of that normal, so that its differences keep their digits.
    bool FUpperTail = false;
};
