#pragma once

#include <cstddef>
#include <cstdint>

// The selection marks of the records of one entry: record i is marked when its site is accepted
// (SiteSelected[Site[i]] != 0) and, with Period, its year Jaar[i] lies in [BeginJaar, EindJaar]; a
// missing year never does. 64 records to a word of the marks, record i at bit i % 64 of word i / 64.
struct TSelectionMarksInput {
    const int32_t* Site = nullptr;
    const int32_t* Jaar = nullptr;
    size_t Count = 0;
    // The runs of consecutive records at one site: where each ends (increasing, the last at Count)
    // and its site.
    const int32_t* RunEnd = nullptr;
    const int32_t* RunSite = nullptr;
    size_t Runs = 0;
    const uint8_t* SiteSelected = nullptr;
    bool Period = false;
    int32_t BeginJaar = 0;
    int32_t EindJaar = 0;
    // When Hits is given: each site's well and tube numbers (a tube below 0 for a site without one),
    // and the flags set to 1 for the wells, then the tubes, with a marked record (the caller clears
    // them; Hits holds PutCount well flags, then the tubes' flags and one for sites without a tube).
    const int32_t* SitePutNr = nullptr;
    const int32_t* SiteBuisNr = nullptr;
    size_t PutCount = 0;
    size_t BuisCount = 0;
    uint8_t* Hits = nullptr;
};

// The marks (and the flags of Hits), from the runs where a run holds a few records (a site is looked at
// once per run, and the years four records at a time), else record by record.
void MarkSelection(const TSelectionMarksInput& aInput, uint64_t* aBits);

// Whether a record in [aBegin, aEnd) is marked, aBegin < aEnd: a look at the words of the range.
inline bool AnyMarked(const uint64_t* aBits, size_t aBegin, size_t aEnd) {
    const size_t first = aBegin >> 6;
    const size_t last = (aEnd - 1) >> 6;
    const uint64_t head = ~uint64_t{0} << (aBegin & 63);
    const uint64_t tail = ~uint64_t{0} >> (63 - ((aEnd - 1) & 63));
    uint64_t any = aBits[first] & head & (first == last ? tail : ~uint64_t{0});
    any |= first == last ? 0 : aBits[last] & tail;
    for (size_t word = first + 1; word < last; ++word)
        any |= aBits[word];
    return any != 0;
}

// The flags of Hits from marks already made: one look at the marks per run.
void FlagMarkedRuns(const TSelectionMarksInput& aInput, const uint64_t* aBits);

// The same marks and flags from a plain pass over the records, for the tests.
void MarkSelectionPlain(const TSelectionMarksInput& aInput, uint64_t* aBits);

// The numbers of the marked records by type, each list in record order: Types[i] (below TypeCount)
// is record i's type; aOut[t] receives the list of type t and must have room for 16 numbers more than
// the type has records; aSizes[t] is set to its length. TypePresent[t] says whether type t has
// records at all.
struct TSelectedByTypeInput {
    const uint64_t* Bits = nullptr;
    const uint8_t* Types = nullptr;
    size_t Count = 0;
    size_t TypeCount = 0;
    const bool* TypePresent = nullptr;
};
// Sixteen records at a time where the processor has AVX-512, else record by record.
void CollectSelectedByType(const TSelectedByTypeInput& aInput, int32_t* const* aOut, int32_t* aSizes);
// Record by record, for the tests.
void CollectSelectedByTypePlain(const TSelectedByTypeInput& aInput, int32_t* const* aOut, int32_t* aSizes);
