#pragma once

#include <cmath>
#include <cstdint>

// xoshiro256** seeded through splitmix64: the same seed gives the same sequence on every platform and
// library version, which the standard distributions do not promise.
class TRandom {
public:
    explicit TRandom(uint64_t aSeed) {
        uint64_t x = aSeed;
        for (uint64_t& s : FState)
            s = SplitMix64(x);
    }

    // A generator for one sub-stream (a table, an analysis), independent of how much the others drew.
    static TRandom Stream(uint64_t aSeed, uint64_t aStream) {
        uint64_t x = aSeed ^ (0x9E3779B97F4A7C15ull * (aStream + 1));
        return TRandom(SplitMix64(x));
    }

    uint64_t Next() {
        const uint64_t result = Rotl(FState[1] * 5, 7) * 9;
        const uint64_t t = FState[1] << 17;
        FState[2] ^= FState[0];
        FState[3] ^= FState[1];
        FState[1] ^= FState[2];
        FState[0] ^= FState[3];
        FState[2] ^= t;
        FState[3] = Rotl(FState[3], 45);
        return result;
    }

    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double aLow, double aHigh) { return aLow + (aHigh - aLow) * Uniform(); }
    // Uniform integer in [aLow, aHigh].
    int64_t Range(int64_t aLow, int64_t aHigh) {
        const uint64_t span = static_cast<uint64_t>(aHigh - aLow) + 1;
        return aLow + static_cast<int64_t>(Next() % span);
    }
    bool Chance(double aProbability) { return Uniform() < aProbability; }

    // Standard normal by Box-Muller; one value per call keeps the stream easy to reason about.
    double Normal() {
        const double u1 = 1.0 - Uniform(); // (0, 1]
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    uint64_t FState[4];

    static uint64_t Rotl(uint64_t aValue, int aBits) { return (aValue << aBits) | (aValue >> (64 - aBits)); }
    static uint64_t SplitMix64(uint64_t& aState) {
        uint64_t z = (aState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};
