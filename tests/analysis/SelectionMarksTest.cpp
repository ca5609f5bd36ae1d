/*
 * Checks the fast selection routines against plain ones on pseudo-random data. The first test
 * describes the same records both one by one and as runs, gives them to MarkSelectionPlain and
 * MarkSelection with only the Hits buffer exchanged, and then lets FlagMarkedRuns rebuild the
 * flags from the marks. The second splits marked records into lists by type and holds both
 * collectors against a loop of its own.
 */
#include "SelectionMarks.h"
#include "MissingValues.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// The marks made from the runs of a site's records must equal those of a plain pass over the records,
// wherever runs begin and end against the words of marks, and so must the wells and tubes they flag.

namespace {

struct TCase {
    const char* Name;
    size_t Count;
    size_t MaxRun; // runs of 1..MaxRun records
    bool Period;
    int32_t Begin;
    int32_t End;
};

} // namespace

TEST(SelectionMarksTest, RunsGiveTheMarksOfAPlainPass) {
    const TCase cases[] = {
        {"one record", 1, 1, true, 2000, 2010},
        {"short runs", 1000, 3, true, 2000, 2010},
        {"runs across words", 1000, 150, true, 1995, 2003},
        {"a word exactly", 64, 64, false, 0, 0},
        {"no period", 777, 9, false, 0, 0},
        {"the missing year's number inside the period", 500, 7, true, MissingInteger, 2005},
        {"an empty period", 300, 5, true, 2010, 2000},
    };
    // The fixed seed makes a failing round repeatable. All cases draw from this one generator, so
    // adding a case or a draw changes the data of those after it.
    std::mt19937 random(11);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int round = 0; round < 20; ++round) {
            TSelectionMarksInput input;
            std::vector<int32_t> site(c.Count), jaar(c.Count), runEnd, runSite;
            const int32_t sites = 40;
            std::vector<uint8_t> siteSelected(sites);
            // Sites 0..19 on wells 0..9, two tubes each; the others on wells 10..29 without a tube.
            std::vector<int32_t> sitePut(sites), siteBuis(sites);
            for (int32_t s = 0; s < sites; ++s) {
                // Sites 6 and 7 share well 3 and have tubes 6 and 7; site 25 gets well 15 and tube
                // -1. The highest well is 29, which PutCount must cover.
                sitePut[static_cast<size_t>(s)] = s < 20 ? s / 2 : s - 10;
                siteBuis[static_cast<size_t>(s)] = s < 20 ? s : -1;
            }
            for (uint8_t& flag : siteSelected)
                flag = random() % 3 != 0 ? 1 : 0;
            // The inner loop advances i; a length of at least 1 keeps this loop from standing
            // still.
            for (size_t i = 0; i < c.Count;) {
                // Runs of one site, sometimes ending just at a word's end.
                size_t length = 1 + random() % c.MaxRun;
                // Every fourth round ignores MaxRun: starting at 0, each run fills one word, so
                // 1000 records give 15 runs of 64 and a last one of 40.
                if (round % 4 == 0)
                    length = 64 - i % 64;
                const size_t end = std::min(c.Count, i + length);
                // Neighbouring runs may draw the same site, so a run's end need not mean a change
                // of site.
                const int32_t s = static_cast<int32_t>(random() % sites);
                for (; i < end; ++i) {
                    site[i] = s;
                    jaar[i] =
                        random() % 10 == 0 ? MissingInteger : 1990 + static_cast<int32_t>(random() % 25);
                }
                runEnd.push_back(static_cast<int32_t>(end));
                runSite.push_back(s);
            }
            // The input holds bare pointers, so the vectors are filled first and must not grow
            // until the last call is done.
            input.Site = site.data();
            input.Jaar = jaar.data();
            input.Count = c.Count;
            input.RunEnd = runEnd.data();
            input.RunSite = runSite.data();
            input.Runs = runEnd.size();
            input.SiteSelected = siteSelected.data();
            input.Period = c.Period;
            input.BeginJaar = c.Begin;
            input.EindJaar = c.End;
            input.SitePutNr = sitePut.data();
            input.SiteBuisNr = siteBuis.data();
            input.PutCount = 30;
            input.BuisCount = 20;
            // Rounded up to whole words: 64 records take 1 word, 777 take 13.
            const size_t words = (c.Count + 63) / 64;
            // All bits start set, so marks that are only added and never cleared would show. Whole
            // words are compared, including the bits past Count.
            std::vector<uint64_t> expected(words, ~uint64_t{0}), actual(words, ~uint64_t{0});
            std::vector<uint8_t> expectedHits(30 + 21), actualHits(30 + 21);
            input.Hits = expectedHits.data();
            MarkSelectionPlain(input, expected.data());
            input.Hits = actualHits.data();
            MarkSelection(input, actual.data());
            ASSERT_EQ(actual, expected) << "round " << round;
            ASSERT_EQ(actualHits, expectedHits) << "round " << round;
            // The flags made afterwards from the marks alone.
            std::vector<uint8_t> laterHits(30 + 21);
            input.Hits = laterHits.data();
            FlagMarkedRuns(input, actual.data());
            ASSERT_EQ(laterHits, expectedHits) << "round " << round;
        }
    }
}

TEST(SelectionMarksTest, TheListsByTypeHoldTheMarkedRecordsInOrder) {
    std::mt19937 random(12);
    // Sizes below, at and above 16; 4099 leaves three records in the last word.
    for (const size_t count : {size_t{1}, size_t{15}, size_t{16}, size_t{1000}, size_t{4099}}) {
        SCOPED_TRACE(count);
        constexpr size_t typeCount = 5;
        std::vector<uint8_t> types(count);
        std::vector<uint64_t> bits((count + 63) / 64);
        for (uint8_t& type : types)
            type = static_cast<uint8_t>(1 + random() % (typeCount - 1)); // type 0 has no records
        // One draw gives 32 bits, so two fill a word. Bits past count are random too and must not
        // reach a list: with count 1 there are 63 of them.
        for (uint64_t& word : bits)
            word = (uint64_t{random()} << 32) | random();
        const bool present[typeCount] = {false, true, true, true, true};
        TSelectedByTypeInput input;
        input.Bits = bits.data();
        input.Types = types.data();
        input.Count = count;
        input.TypeCount = typeCount;
        input.TypePresent = present;
        // Each list has room for all records and 16 places more; what lies beyond the reported
        // size is cut off before comparing.
        std::vector<std::vector<int32_t>> lists(typeCount, std::vector<int32_t>(count + 16)), plain = lists;
        int32_t* out[typeCount];
        int32_t* plainOut[typeCount];
        for (size_t type = 0; type < typeCount; ++type) {
            out[type] = lists[type].data();
            plainOut[type] = plain[type].data();
        }
        int32_t sizes[typeCount], plainSizes[typeCount];
        CollectSelectedByType(input, out, sizes);
        CollectSelectedByTypePlain(input, plainOut, plainSizes);
        for (size_t type = 0; type < typeCount; ++type) {
            std::vector<int32_t> expected;
            // The record number splits into word and bit: record 70 is bit 6 of word 1.
            for (size_t i = 0; i < count; ++i)
                if (types[i] == type && ((bits[i >> 6] >> (i & 63)) & 1u) != 0)
                    expected.push_back(static_cast<int32_t>(i));
            lists[type].resize(static_cast<size_t>(sizes[type]));
            plain[type].resize(static_cast<size_t>(plainSizes[type]));
            EXPECT_EQ(lists[type], expected) << "type " << type;
            EXPECT_EQ(plain[type], expected) << "type " << type;
        }
    }
}
