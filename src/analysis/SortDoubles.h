#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Sorts aValues ascending in the order std::sort gives (no NaN among them), with a radix sort on the
// values' bits: a national selection holds hundreds of thousands of values, which a comparison sort
// takes several times longer over. aScratch is reused between calls so that a window opened again
// does not fault in fresh pages.
inline void SortDoubles(std::vector<double>& aValues, std::vector<uint64_t>& aScratch) {
    const size_t n = aValues.size();
    // Below a few thousand values the histograms cost more than the comparisons save.
    if (n < 4096) {
        std::sort(aValues.begin(), aValues.end());
        return;
    }
    constexpr uint64_t SignBit = uint64_t{1} << 63;
    // A key whose unsigned order is the values' order: negative values have all bits flipped (larger
    // magnitude, smaller value), the others only their sign bit.
    const auto key = [](double aValue) {
        const uint64_t bits = std::bit_cast<uint64_t>(aValue);
        return (bits & SignBit) != 0 ? ~bits : bits | SignBit;
    };
    const auto value = [](uint64_t aKey) {
        return std::bit_cast<double>((aKey & SignBit) != 0 ? aKey & ~SignBit : ~aKey);
    };
    constexpr int Passes = 8;
    std::array<std::array<uint32_t, 256>, Passes> counts{};
    aScratch.resize(2 * n);
    uint64_t* from = aScratch.data();
    uint64_t* to = from + n;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t k = key(aValues[i]);
        from[i] = k;
        for (int pass = 0; pass < Passes; ++pass)
            ++counts[pass][(k >> (8 * pass)) & 0xFF];
    }
    for (int pass = 0; pass < Passes; ++pass) {
        std::array<uint32_t, 256>& count = counts[pass];
        // A byte all keys share (the exponent's high bits, mostly) leaves the order as it is.
        if (count[(from[0] >> (8 * pass)) & 0xFF] == n)
            continue;
        uint32_t offset = 0;
        for (uint32_t& c : count) {
            const uint32_t here = c;
            c = offset;
            offset += here;
        }
        for (size_t i = 0; i < n; ++i) {
            const uint64_t k = from[i];
            to[count[(k >> (8 * pass)) & 0xFF]++] = k;
        }
        std::swap(from, to);
    }
    for (size_t i = 0; i < n; ++i)
        aValues[i] = value(from[i]);
}
