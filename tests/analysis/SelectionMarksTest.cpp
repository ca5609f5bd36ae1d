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
    std::mt19937 random(11);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int round = 0; round < 20; ++round) {
            TSelectionMarksInput input;
            std::vector<int32_t> site(c.Count), jaar(c.Count), runEnd, runSite, runPut, runBuis;
            const int32_t sites = 40;
            std::vector<uint8_t> siteSelected(sites);
            for (uint8_t& flag : siteSelected)
                flag = random() % 3 != 0 ? 1 : 0;
            for (size_t i = 0; i < c.Count;) {
                // Runs of one site, sometimes ending just at a word's end.
                size_t length = 1 + random() % c.MaxRun;
                if (round % 4 == 0)
                    length = 64 - i % 64;
                const size_t end = std::min(c.Count, i + length);
                const int32_t s = static_cast<int32_t>(random() % sites);
                for (; i < end; ++i) {
                    site[i] = s;
                    jaar[i] =
                        random() % 10 == 0 ? MissingInteger : 1990 + static_cast<int32_t>(random() % 25);
                }
                runEnd.push_back(static_cast<int32_t>(end));
                runSite.push_back(s);
                // Sites 0..19 on wells 0..9, two tubes each; the others on wells 10..29 without tubes
                // (the tube number after the last).
                runPut.push_back(s < 20 ? s / 2 : s - 10);
                runBuis.push_back(s < 20 ? s : 20);
            }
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
            input.RunPutNr = runPut.data();
            input.RunBuisNr = runBuis.data();
            const size_t words = (c.Count + 63) / 64;
            std::vector<uint64_t> expected(words, ~uint64_t{0}), actual(words, ~uint64_t{0});
            std::vector<uint8_t> expectedHits(30 + 21), actualHits(30 + 21);
            input.PutHit = expectedHits.data();
            input.BuisHit = expectedHits.data() + 30;
            MarkSelectionPlain(input, expected.data());
            input.PutHit = actualHits.data();
            input.BuisHit = actualHits.data() + 30;
            MarkSelection(input, actual.data());
            ASSERT_EQ(actual, expected) << "round " << round;
            ASSERT_EQ(actualHits, expectedHits) << "round " << round;
        }
    }
}

TEST(SelectionMarksTest, BothWaysOfCollectingGiveTheSameLists) {
    std::mt19937 random(12);
    for (const size_t count : {size_t{1}, size_t{15}, size_t{16}, size_t{1000}, size_t{4099}}) {
        SCOPED_TRACE(count);
        constexpr size_t typeCount = 5;
        std::vector<uint8_t> types(count);
        std::vector<uint64_t> bits((count + 63) / 64);
        for (uint8_t& type : types)
            type = static_cast<uint8_t>(1 + random() % (typeCount - 1)); // type 0 has no records
        for (uint64_t& word : bits)
            word = (uint64_t{random()} << 32) | random();
        std::vector<int32_t> groups, begin(typeCount + 1);
        for (size_t type = 0; type < typeCount; ++type) {
            begin[type] = static_cast<int32_t>(groups.size());
            for (size_t i = 0; i < count; ++i)
                if (types[i] == type)
                    groups.push_back(static_cast<int32_t>(i));
        }
        begin[typeCount] = static_cast<int32_t>(groups.size());
        TSelectedByTypeInput input;
        input.Bits = bits.data();
        input.Types = types.data();
        input.Count = count;
        input.TypeCount = typeCount;
        input.Groups = groups.data();
        input.GroupBegin = begin.data();
        std::vector<std::vector<int32_t>> a(typeCount, std::vector<int32_t>(count + 16)), b = a;
        int32_t* outA[typeCount];
        int32_t* outB[typeCount];
        for (size_t type = 0; type < typeCount; ++type) {
            outA[type] = a[type].data();
            outB[type] = b[type].data();
        }
        int32_t sizesA[typeCount], sizesB[typeCount];
        CollectSelectedByTypeFromGroups(input, outA, sizesA);
        CollectSelectedByTypeWide(input, outB, sizesB);
        for (size_t type = 0; type < typeCount; ++type) {
            ASSERT_EQ(sizesA[type], sizesB[type]) << "type " << type;
            a[type].resize(static_cast<size_t>(sizesA[type]));
            b[type].resize(static_cast<size_t>(sizesB[type]));
            EXPECT_EQ(a[type], b[type]) << "type " << type;
            for (int32_t nr : a[type])
                EXPECT_TRUE((bits[static_cast<size_t>(nr) >> 6] >> (nr & 63)) & 1u);
        }
    }
}
