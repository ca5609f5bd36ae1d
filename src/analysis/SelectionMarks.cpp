#include "SelectionMarks.h"

#include "MissingValues.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define FREATICA_WIDE_SELECTED 1
#endif

#include <bit>

namespace {

// Unsigned: a year below the period's begin wraps above the period's width.
struct TPeriod {
    uint32_t Begin;
    uint32_t Width;
    // Needed only where the missing year's number would fall in the period.
    bool CheckMissing;
    explicit TPeriod(const TSelectionMarksInput& aInput)
        : Begin(static_cast<uint32_t>(aInput.BeginJaar)),
          Width(static_cast<uint32_t>(aInput.EindJaar) - static_cast<uint32_t>(aInput.BeginJaar)),
          CheckMissing(static_cast<uint32_t>(MissingInteger) - Begin <= Width) {}
    bool Contains(int32_t aYear) const {
        return static_cast<uint32_t>(aYear) - Begin <= Width && (!CheckMissing || aYear != MissingInteger);
    }
};

// The marks of the years alone, 64 records to a word.
void MarkYears(const TSelectionMarksInput& aInput, const TPeriod& aPeriod, uint64_t* aBits) {
    const size_t n = aInput.Count;
    const int32_t* jaar = aInput.Jaar;
    size_t word = 0;
#ifdef __SSE2__
    // Signed comparisons of the offsets with their top bit flipped compare them unsigned.
    const __m128i flip = _mm_set1_epi32(MissingInteger);
    const __m128i begin = _mm_set1_epi32(static_cast<int32_t>(aPeriod.Begin));
    const __m128i width = _mm_xor_si128(_mm_set1_epi32(static_cast<int32_t>(aPeriod.Width)), flip);
    const __m128i missing = _mm_set1_epi32(MissingInteger);
    for (; word < n / 64; ++word) {
        uint64_t outside = 0;
        for (size_t part = 0; part < 16; ++part) {
            const __m128i year =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(jaar + word * 64 + part * 4));
            const __m128i offset = _mm_xor_si128(_mm_sub_epi32(year, begin), flip);
            __m128i out = _mm_cmpgt_epi32(offset, width);
            if (aPeriod.CheckMissing)
                out = _mm_or_si128(out, _mm_cmpeq_epi32(year, missing));
            const uint64_t four = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(out)));
            outside |= four << (part * 4);
        }
        aBits[word] = ~outside;
    }
#endif
    for (; word * 64 < n; ++word) {
        uint64_t marks = 0;
        for (size_t i = word * 64; i < n && i < word * 64 + 64; ++i)
            marks |= uint64_t{aPeriod.Contains(jaar[i])} << (i & 63);
        aBits[word] = marks;
    }
}

// Adds aHit (0 or 1) to the flags of the well and the tube of aSite, without a branch.
inline void FlagSite(const TSelectionMarksInput& aInput, size_t aSite, uint8_t aHit) {
    const int32_t buis = aInput.SiteBuisNr[aSite];
    aInput.Hits[aInput.SitePutNr[aSite]] |= aHit;
    aInput.Hits[aInput.PutCount +
                static_cast<size_t>(buis < 0 ? static_cast<int32_t>(aInput.BuisCount) : buis)] |= aHit;
}

// The sites' flags, a run at a time, over the marks of the years in aBits; the word being filled is
// held aside until the runs leave it, so that each run reads the years' marks of its own records. With
// Hits, every run with a marked record also flags its well and tube.
template <bool Hits> void MarkRuns(const TSelectionMarksInput& aInput, uint64_t* aBits) {
    uint64_t fill = 0;
    size_t word = 0;
    size_t begin = 0;
    for (size_t r = 0; r < aInput.Runs; ++r) {
        const size_t end = static_cast<size_t>(aInput.RunEnd[r]);
        const size_t site = static_cast<size_t>(aInput.RunSite[r]);
        const uint64_t flag = aInput.SiteSelected[site] != 0 ? ~uint64_t{0} : 0;
        const size_t first = begin >> 6;
        const size_t last = (end - 1) >> 6;
        if (first != word) {
            aBits[word] &= fill;
            fill = 0;
            word = first;
        }
        const uint64_t head = ~uint64_t{0} << (begin & 63);
        const uint64_t tail = ~uint64_t{0} >> (63 - ((end - 1) & 63));
        uint64_t any = 0;
        if (last == word) {
            fill |= head & tail & flag;
            any = aBits[word] & head & tail & flag;
        } else {
            any = aBits[word] & head;
            aBits[word] &= fill | (head & flag);
            for (size_t middle = word + 1; middle < last; ++middle) {
                any |= aBits[middle];
                aBits[middle] &= flag;
            }
            any = (any | (aBits[last] & tail)) & flag;
            word = last;
            fill = tail & flag;
        }
        if constexpr (Hits)
            FlagSite(aInput, site, any != 0 ? 1 : 0);
        begin = end;
    }
    aBits[word] &= fill;
}

// Record by record, 64 to a word, without a branch per record; with Hits, every marked record also
// flags its well and tube.
template <bool Period, bool CheckMissing, bool Hits>
void MarkRecords(const TSelectionMarksInput& aInput, const TPeriod& aPeriod, uint64_t* aBits) {
    const int32_t* jaar = aInput.Jaar;
    const int32_t* siteOf = aInput.Site;
    const uint8_t* siteSelected = aInput.SiteSelected;
    const auto selected = [&](size_t i) -> uint64_t {
        const size_t site = static_cast<size_t>(siteOf[i]);
        uint64_t result = siteSelected[site] != 0 ? 1 : 0;
        if constexpr (Period) {
            const int32_t year = jaar[i];
            bool inPeriod = static_cast<uint32_t>(year) - aPeriod.Begin <= aPeriod.Width;
            if constexpr (CheckMissing)
                inPeriod = inPeriod & (year != MissingInteger);
            result &= static_cast<uint64_t>(inPeriod);
        }
        if constexpr (Hits)
            FlagSite(aInput, site, static_cast<uint8_t>(result));
        return result;
    };
    const size_t n = aInput.Count;
    for (size_t word = 0; word * 64 < n; ++word) {
        uint64_t marks = 0;
        const size_t base = word * 64;
        if (base + 64 <= n) {
            for (size_t j = 0; j < 64; ++j)
                marks |= selected(base + j) << j;
        } else {
            for (size_t i = base; i < n; ++i)
                marks |= selected(i) << (i - base);
        }
        aBits[word] = marks;
    }
}

template <bool Hits>
void MarkRecordsOfPeriod(const TSelectionMarksInput& aInput, const TPeriod& aPeriod, uint64_t* aBits) {
    if (!aInput.Period)
        MarkRecords<false, false, Hits>(aInput, aPeriod, aBits);
    else if (aPeriod.CheckMissing)
        MarkRecords<true, true, Hits>(aInput, aPeriod, aBits);
    else
        MarkRecords<true, false, Hits>(aInput, aPeriod, aBits);
}

} // namespace

void MarkSelection(const TSelectionMarksInput& aInput, uint64_t* aBits) {
    const size_t n = aInput.Count;
    if (n == 0)
        return;
    const TPeriod period(aInput);
    // Short runs cost more one by one than their records do.
    if (aInput.Runs * 4 > n) {
        if (aInput.Hits != nullptr)
            MarkRecordsOfPeriod<true>(aInput, period, aBits);
        else
            MarkRecordsOfPeriod<false>(aInput, period, aBits);
        return;
    }
    const size_t words = (n + 63) / 64;
    if (aInput.Period) {
        MarkYears(aInput, period, aBits);
    } else {
        for (size_t word = 0; word < words; ++word)
            aBits[word] = ~uint64_t{0};
    }
    if (aInput.Hits != nullptr)
        MarkRuns<true>(aInput, aBits);
    else
        MarkRuns<false>(aInput, aBits);
    // Past the last record, no marks.
    if (n % 64 != 0)
        aBits[words - 1] &= ~uint64_t{0} >> (64 - n % 64);
}

void FlagMarkedRuns(const TSelectionMarksInput& aInput, const uint64_t* aBits) {
    size_t begin = 0;
    for (size_t r = 0; r < aInput.Runs; ++r) {
        const size_t end = static_cast<size_t>(aInput.RunEnd[r]);
        const size_t site = static_cast<size_t>(aInput.RunSite[r]);
        FlagSite(aInput, site, AnyMarked(aBits, begin, end) ? 1 : 0);
        begin = end;
    }
}

void MarkSelectionPlain(const TSelectionMarksInput& aInput, uint64_t* aBits) {
    const TPeriod period(aInput);
    for (size_t word = 0; word * 64 < aInput.Count; ++word)
        aBits[word] = 0;
    for (size_t i = 0; i < aInput.Count; ++i) {
        const size_t site = static_cast<size_t>(aInput.Site[i]);
        const bool selected =
            aInput.SiteSelected[site] != 0 && (!aInput.Period || period.Contains(aInput.Jaar[i]));
        aBits[i >> 6] |= uint64_t{selected} << (i & 63);
        if (selected && aInput.Hits != nullptr) {
            const int32_t buis = aInput.SiteBuisNr[site];
            aInput.Hits[aInput.SitePutNr[site]] = 1;
            aInput.Hits[aInput.PutCount +
                        static_cast<size_t>(buis < 0 ? static_cast<int32_t>(aInput.BuisCount) : buis)] = 1;
        }
    }
}

void CollectSelectedByTypePlain(const TSelectedByTypeInput& aInput, int32_t* const* aOut, int32_t* aSizes) {
    int32_t sizes[8] = {};
    // Every record is written at the end of its type's list; the list grows only by the marked ones.
    for (size_t i = 0; i < aInput.Count; ++i) {
        const size_t type = aInput.Types[i];
        aOut[type][sizes[type]] = static_cast<int32_t>(i);
        sizes[type] += static_cast<int32_t>((aInput.Bits[i >> 6] >> (i & 63)) & 1u);
    }
    for (size_t type = 0; type < aInput.TypeCount; ++type)
        aSizes[type] = sizes[type];
}

#ifdef FREATICA_WIDE_SELECTED
namespace {

// Sixteen records at a time: per type, the marked records of that type packed into the type's list.
__attribute__((target("avx512f,popcnt"))) void WideSelectedByType(const TSelectedByTypeInput& aInput,
                                                                  int32_t* const* aOut, int32_t* aSizes) {
    int32_t sizes[8] = {};
    __m512i typeValue[8];
    size_t present[8];
    size_t presentCount = 0;
    for (size_t type = 0; type < aInput.TypeCount; ++type) {
        if (aInput.TypePresent[type]) {
            typeValue[presentCount] = _mm512_set1_epi32(static_cast<int32_t>(type));
            present[presentCount++] = type;
        }
    }
    const size_t chunks = aInput.Count / 16;
    const __m512i step = _mm512_set1_epi32(16);
    __m512i numbers = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        // The masked form: GCC 12 warns of an undefined value in the plain one.
        const __m512i types = _mm512_maskz_cvtepu8_epi32(
            0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(aInput.Types + chunk * 16)));
        const __mmask16 marked = static_cast<__mmask16>(aInput.Bits[chunk / 4] >> ((chunk % 4) * 16));
        for (size_t p = 0; p < presentCount; ++p) {
            const size_t type = present[p];
            const __mmask16 take = _mm512_mask_cmpeq_epi32_mask(marked, types, typeValue[p]);
            _mm512_storeu_si512(aOut[type] + sizes[type], _mm512_maskz_compress_epi32(take, numbers));
            sizes[type] += std::popcount(static_cast<uint32_t>(take));
        }
        numbers = _mm512_add_epi32(numbers, step);
    }
    for (size_t i = chunks * 16; i < aInput.Count; ++i) {
        const size_t type = aInput.Types[i];
        aOut[type][sizes[type]] = static_cast<int32_t>(i);
        sizes[type] += static_cast<int32_t>((aInput.Bits[i >> 6] >> (i & 63)) & 1u);
    }
    for (size_t type = 0; type < aInput.TypeCount; ++type)
        aSizes[type] = sizes[type];
}

bool HasWideSelectedByType() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("popcnt");
    return has;
}

} // namespace
#endif

void CollectSelectedByType(const TSelectedByTypeInput& aInput, int32_t* const* aOut, int32_t* aSizes) {
#ifdef FREATICA_WIDE_SELECTED
    if (aInput.TypeCount <= 8 && HasWideSelectedByType()) {
        WideSelectedByType(aInput, aOut, aSizes);
        return;
    }
#endif
    CollectSelectedByTypePlain(aInput, aOut, aSizes);
}
