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
    // When given (all four): each run's well and tube numbers, and flags set to 1 for those with a
    // marked record (the caller clears them).
    const int32_t* RunPutNr = nullptr;
    const int32_t* RunBuisNr = nullptr;
    uint8_t* PutHit = nullptr;
    uint8_t* BuisHit = nullptr;
    const uint8_t* SiteSelected = nullptr;
    bool Period = false;
    int32_t BeginJaar = 0;
    int32_t EindJaar = 0;
};

// The marks from the runs: a site is looked at once per run, and the years of four records at a time.
void MarkSelection(const TSelectionMarksInput& aInput, uint64_t* aBits);

// The same marks from a plain pass over the records, for the tests.
void MarkSelectionPlain(const TSelectionMarksInput& aInput, uint64_t* aBits);

// The numbers of the marked records by type, each list in record order: aTypes[i] (below aTypeCount)
// is record i's type, aOut[t] receives the list of type t and must have room for 16 numbers more than
// the type has records; aSizes[t] is set to its length. aGroups, when given, holds every record's
// number grouped by type (group t from aGroupBegin[t] to aGroupBegin[t + 1]); a processor without
// AVX-512 reads the lists off it.
struct TSelectedByTypeInput {
    const uint64_t* Bits = nullptr;
    const uint8_t* Types = nullptr;
    size_t Count = 0;
    size_t TypeCount = 0;
    const int32_t* Groups = nullptr;
    const int32_t* GroupBegin = nullptr;
};
void CollectSelectedByType(const TSelectedByTypeInput& aInput, int32_t* const* aOut, int32_t* aSizes);

// Each way on its own, for the tests.
void CollectSelectedByTypeFromGroups(const TSelectedByTypeInput& aInput, int32_t* const* aOut,
                                     int32_t* aSizes);
bool HasWideSelectedByType();
void CollectSelectedByTypeWide(const TSelectedByTypeInput& aInput, int32_t* const* aOut, int32_t* aSizes);
