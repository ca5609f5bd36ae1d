#include "SelectionMarks.h"

#include "MissingValues.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
        uint64_t marks = 0;
        for (size_t part = 0; part < 16; ++part) {
            const __m128i year = _mm_loadu_si128(reinterpret_cast<const __m128i*>(jaar + word * 64 + part * 4));
            const __m128i offset = _mm_xor_si128(_mm_sub_epi32(year, begin), flip);
            __m128i outside = _mm_cmpgt_epi32(offset, width);
            if (aPeriod.CheckMissing)
                outside = _mm_or_si128(outside, _mm_cmpeq_epi32(year, missing));
            const uint64_t four = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(outside)));
            marks |= four << (part * 4);
        }
        aBits[word] = ~marks;
    }
#endif
    for (; word * 64 < n; ++word) {
        uint64_t marks = 0;
        for (size_t i = word * 64; i < n && i < word * 64 + 64; ++i)
            marks |= uint64_t{aPeriod.Contains(jaar[i])} << (i & 63);
        aBits[word] = marks;
    }
}

} // namespace

void MarkSelection(const TSelectionMarksInput& aInput, uint64_t* aBits) {
    const size_t n = aInput.Count;
    if (n == 0)
        return;
    const size_t words = (n + 63) / 64;
    const TPeriod period(aInput);
    if (aInput.Period) {
        MarkYears(aInput, period, aBits);
    } else {
        for (size_t word = 0; word < words; ++word)
            aBits[word] = ~uint64_t{0};
    }
    // The sites' flags, a run at a time; the word being filled is held aside until the runs leave it.
    uint64_t fill = 0;
    size_t word = 0;
    size_t begin = 0;
    for (size_t r = 0; r < aInput.Runs; ++r) {
        const size_t end = static_cast<size_t>(aInput.RunEnd[r]);
        const uint64_t flag = aInput.SiteSelected[aInput.RunSite[r]] != 0 ? ~uint64_t{0} : 0;
        const size_t first = begin >> 6;
        const size_t last = (end - 1) >> 6;
        if (first != word) {
            aBits[word] &= fill;
            fill = 0;
            word = first;
        }
        const uint64_t head = ~uint64_t{0} << (begin & 63);
        const uint64_t tail = ~uint64_t{0} >> (63 - ((end - 1) & 63));
        if (last == word) {
            fill |= head & tail & flag;
        } else {
            aBits[word] &= fill | (head & flag);
            for (size_t middle = word + 1; middle < last; ++middle)
                aBits[middle] &= flag;
            word = last;
            fill = tail & flag;
        }
        begin = end;
    }
    aBits[word] &= fill;
    // Past the last record, no marks.
    if (n % 64 != 0)
        aBits[words - 1] &= ~uint64_t{0} >> (64 - n % 64);
}

void MarkSelectionPlain(const TSelectionMarksInput& aInput, uint64_t* aBits) {
    const TPeriod period(aInput);
    for (size_t word = 0; word * 64 < aInput.Count; ++word)
        aBits[word] = 0;
    for (size_t i = 0; i < aInput.Count; ++i) {
        const bool selected = aInput.SiteSelected[aInput.Site[i]] != 0 &&
                              (!aInput.Period || period.Contains(aInput.Jaar[i]));
        aBits[i >> 6] |= uint64_t{selected} << (i & 63);
    }
}
