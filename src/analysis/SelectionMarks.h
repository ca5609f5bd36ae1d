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
};

// The marks from the runs: a site is looked at once per run, and the years of four records at a time.
void MarkSelection(const TSelectionMarksInput& aInput, uint64_t* aBits);

// The same marks from a plain pass over the records, for the tests.
void MarkSelectionPlain(const TSelectionMarksInput& aInput, uint64_t* aBits);
