#include "CensoredLognormalMle.h"

#include "DoubleNormal.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int MaxIterations = 200;
constexpr double StepTolerance = 1e-10;

// The log-likelihood in (mu, tau = ln sigma) with its gradient and Hessian, summed over the distinct
// detects and limits with their counts.
struct TLikelihood {
    double Value = 0.0;
    double G[2] = {0.0, 0.0};
    double H[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    bool Finite = true;
};

// What the likelihood needs of the sample, taken once for every iteration: the detects enter through
// their count, the mean of their logarithms and the sum of squares about it (their terms are quadratic
// in ln x, so sum w (ln x - mu)^2 = squares + count (mean - mu)^2), the limits one by one.
struct TLogLevel {
    double LogValue;
    double Count;
};
struct TLogSample {
    double DetectCount = 0.0;
    double DetectMean = 0.0;
    double DetectSquares = 0.0;
    std::vector<TLogLevel> Limits;
};

std::vector<TLogLevel> LogLevels(const std::vector<TCensoredLevel>& aLevels) {
    std::vector<TLogLevel> levels;
    levels.reserve(aLevels.size());
    for (const TCensoredLevel& level : aLevels)
        levels.push_back({std::log(level.Value), static_cast<double>(level.Count)});
    return levels;
}

TLikelihood Evaluate(const TLogSample& aSample, double aMu, double aTau) {
    TLikelihood l;
    const double sigma = std::exp(aTau);
    {
        // sum w z = count d / sigma and sum w z^2 = (squares + count d^2) / sigma^2, d = mean - mu.
        const double w = aSample.DetectCount;
        const double d = aSample.DetectMean - aMu;
        const double sumZ = w * d / sigma;
        const double sumZZ = (aSample.DetectSquares + w * d * d) / (sigma * sigma);
        l.Value += -w * aTau - 0.5 * sumZZ;
        l.G[0] += sumZ / sigma;
        l.G[1] += sumZZ - w;
        l.H[0][0] += -w / (sigma * sigma);
        l.H[0][1] += -2.0 * sumZ / sigma;
        l.H[1][1] += -2.0 * sumZZ;
    }
    for (const TLogLevel& limit : aSample.Limits) {
        const double w = limit.Count;
        const double z = (limit.LogValue - aMu) / sigma;
        const double cdf = NormalCdf(z);
        if (!(cdf > 0.0)) {
            l.Finite = false;
            return l;
        }
        // h = phi(z) / Phi(z), the inverse Mills ratio of the lower tail; dh/dz = -h (z + h).
        const double h = std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi) / cdf;
        const double dh = -h * (z + h);
        l.Value += w * std::log(cdf);
        l.G[0] += w * (-h / sigma);
        l.G[1] += w * (-h * z);
        l.H[0][0] += w * (dh / (sigma * sigma));
        l.H[0][1] += w * ((dh * z + h) / sigma);
        l.H[1][1] += w * (dh * z * z + h * z);
    }
    l.H[1][0] = l.H[0][1];
    l.Finite = std::isfinite(l.Value);
    return l;
}

} // namespace

std::variant<TLognormalFit, TLognormalFailure> CensoredLognormalMle(const TCensoredSample& aSample) {
    if (aSample.Detects.size() < 2)
        return TLognormalFailure::TooFewDetects;

    // Start from the detects' own log mean and deviation.
    TLogSample logs;
    double sum = 0.0;
    for (const TCensoredLevel& detect : aSample.Detects) {
        sum += static_cast<double>(detect.Count) * std::log(detect.Value);
        logs.DetectCount += static_cast<double>(detect.Count);
    }
    logs.DetectMean = sum / logs.DetectCount;
    for (const TCensoredLevel& detect : aSample.Detects) {
        const double d = std::log(detect.Value) - logs.DetectMean;
        logs.DetectSquares += static_cast<double>(detect.Count) * d * d;
    }
    logs.Limits = LogLevels(aSample.Limits);
    double mu = logs.DetectMean;
    double tau = std::log(std::sqrt(logs.DetectSquares / logs.DetectCount));

    // Newton's method with step halving; where the Hessian is not negative definite, a gradient step.
    TLikelihood current = Evaluate(logs, mu, tau);
    if (!current.Finite)
        return TLognormalFailure::NotConverged;
    for (int iteration = 1; iteration <= MaxIterations; ++iteration) {
        const double det = current.H[0][0] * current.H[1][1] - current.H[0][1] * current.H[1][0];
        double step[2];
        if (current.H[0][0] < 0.0 && det > 0.0) {
            step[0] = -(current.H[1][1] * current.G[0] - current.H[0][1] * current.G[1]) / det;
            step[1] = -(-current.H[1][0] * current.G[0] + current.H[0][0] * current.G[1]) / det;
        } else {
            const double scale = 0.1 / std::max(1.0, std::hypot(current.G[0], current.G[1]));
            step[0] = scale * current.G[0];
            step[1] = scale * current.G[1];
        }
        bool improved = false;
        for (int halving = 0; halving < 40; ++halving) {
            const TLikelihood next = Evaluate(logs, mu + step[0], tau + step[1]);
            if (next.Finite && next.Value >= current.Value - 1e-12 * std::fabs(current.Value)) {
                mu += step[0];
                tau += step[1];
                current = next;
                improved = true;
                break;
            }
            step[0] *= 0.5;
            step[1] *= 0.5;
        }
        if (!improved || !std::isfinite(mu) || !std::isfinite(tau) || tau < -30.0 || tau > 10.0)
            return TLognormalFailure::NotConverged;
        if (std::hypot(step[0], step[1]) < StepTolerance) {
            const double sigma = std::exp(tau);
            const boost::math::normal normal;
            const auto percentile = [&](double aP) {
                return std::exp(mu + sigma * boost::math::quantile(normal, aP));
            };
            const TLognormalFit fit{mu,
                                    sigma,
                                    std::exp(mu + 0.5 * sigma * sigma),
                                    std::exp(mu),
                                    percentile(0.90),
                                    percentile(0.95),
                                    iteration};
            if (!std::isfinite(fit.Mean) || !std::isfinite(fit.P95))
                return TLognormalFailure::NotConverged;
            return fit;
        }
    }
    return TLognormalFailure::NotConverged;
}
