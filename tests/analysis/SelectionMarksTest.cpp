#include "MissingValues.h"
#include "SelectionMarks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// The marks made from the runs of a site's records must equal those of a plain pass over the records,
// wherever runs begin and end against the words of marks.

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
            std::vector<int32_t> site(c.Count), jaar(c.Count), runEnd, runSite;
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
                    jaar[i] = random() % 10 == 0 ? MissingInteger : 1990 + static_cast<int32_t>(random() % 25);
                }
                runEnd.push_back(static_cast<int32_t>(end));
                runSite.push_back(s);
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
            const size_t words = (c.Count + 63) / 64;
            std::vector<uint64_t> expected(words, ~uint64_t{0}), actual(words, ~uint64_t{0});
            MarkSelectionPlain(input, expected.data());
            MarkSelection(input, actual.data());
            ASSERT_EQ(actual, expected) << "round " << round;
        }
    }
}
