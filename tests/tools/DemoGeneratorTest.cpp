/*
 * Checks the rows the demo generator produces without building a database. Record writes the
 * reference tables and the generated rows into a recording sink, and the tests read that sink by
 * table and column. The fixture's tests share one recording and look at counts, foreign keys,
 * locations, concentrations, depths, land use and dates. The remaining tests create generators of
 * their own to compare seeds, well counts and network membership.
 */
#include "MissingValues.h"
#include "RecordingSink.h"
#include "TDemoGenerator.h"
#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const TReferenceData& Reference() {
    // Loaded on first use and kept until the program ends, so all generators in the tests can
    // refer to the same data without reading it again.
    static const TReferenceData data =
        TReferenceData::Load(QDir(SourceDir()).filePath(QStringLiteral("resources/database/reference")));
    return data;
}

const TCountryOutline& Outline() {
    static const TCountryOutline outline = TCountryOutline::Load(
        QDir(SourceDir()).filePath(QStringLiteral("resources/map/Nederland_RD_freatica.txt")));
    return outline;
}

// The reference tables and the demo rows of one generator, as the builder would write them.
TRecordingSink Record(const TDemoOptions& aOptions) {
    TRecordingSink sink;
    // The demo rows refer to reference tables such as STOF, so both go into the same sink; the
    // foreign key test needs to find the parents there.
    Reference().WriteTo(sink);
    TDemoGenerator(Reference(), Outline(), aOptions).WriteTo(sink);
    return sink;
}

TDemoOptions Options(int64_t aValues, uint64_t aSeed, bool aOneNetwork = false) {
    TDemoOptions options;
    options.FValues = aValues;
    options.FSeed = aSeed;
    options.FOneNetworkPerWell = aOneNetwork;
    return options;
}

class DemoGeneratorTest : public ::testing::Test {
protected:
    static const TRecordingSink& Demo() {
        // Generated once for all tests of the fixture. It is const, so no test can change what
        // another one sees.
        static const TRecordingSink sink = Record(Options(20000, 11));
        return sink;
    }
    static const TRecordingSink::TTable& Table(const char* aName) {
        return Demo().Table(QString::fromLatin1(aName));
    }
    // Looks the column up by name and copies its values in row order, nulls included.
    static std::vector<TDbValue> Column(const char* aTable, const char* aColumn) {
        const TRecordingSink::TTable& table = Table(aTable);
        const int index = table.Column(QString::fromLatin1(aColumn));
        std::vector<TDbValue> values;
        for (const auto& row : table.FRows)
            values.push_back(row[static_cast<size_t>(index)]);
        return values;
    }
};

TEST_F(DemoGeneratorTest, WritesAboutTheRequestedNumberOfValues) {
    const size_t values = Table("MEETWAARDE").FRows.size();
    EXPECT_GE(values, 20000u);
    // A second generator with the same options as the recording. Its counts are available without
    // writing any rows, so the plan can be compared with what was written.
    const TDemoGenerator generator(Reference(), Outline(), Options(20000, 11));
    // The plan stops within the sample that reaches the number, and a sample holds at most one value
    // per substance; the planted wells' values come on top.
    EXPECT_LE(static_cast<int64_t>(values),
              20000 + static_cast<int64_t>(generator.Substances().size()) + generator.PlantedValueCount());
    // Each planted well has two values for each planted year.
    EXPECT_EQ(generator.PlantedValueCount(), TDemoGenerator::ptCount * TDemoGenerator::PlantedYears * 2);
    EXPECT_EQ(static_cast<int64_t>(values), generator.PlannedValueCount());
}

TEST_F(DemoGeneratorTest, EveryForeignKeyResolves) {
    // One child column and the parent column that must contain its values.
    struct TKey {
        const char* FTable;
        const char* FColumn;
        const char* FParent;
        const char* FParentID;
    };
    const TKey keys[] = {
        {"PUT", "PUTEIGENAARID", "PUTEIGENAAR", "PUTEIGENAARID"},
        {"PUTXMEETNET", "PUTID", "PUT", "PUTID"},
        {"PUTXMEETNET", "MEETNETID", "MEETNET", "MEETNETID"},
        {"BUIS", "PUTID", "PUT", "PUTID"},
        {"BUIS_META", "BUISID", "BUIS", "BUISID"},
        {"MONSTER", "BUISID", "BUIS", "BUISID"},
        {"MONSTER", "MEETRONDEID", "MEETRONDE", "MEETRONDEID"},
        {"MONSTERXMONSTERPARAMETER", "MONSTERID", "MONSTER", "MONSTERID"},
        {"ANALYSE", "MONSTERID", "MONSTER", "MONSTERID"},
        {"ANALYSE", "LABID", "LAB", "LABID"},
        {"MEETWAARDE", "ANALYSEID", "ANALYSE", "ANALYSEID"},
        {"MEETWAARDE", "STOFID", "STOF", "STOFID"},
    };
    for (const TKey& key : keys) {
        std::set<int64_t> parents;
        for (const TDbValue& id : Column(key.FParent, key.FParentID))
            parents.insert(id.FInteger);
        size_t unresolved = 0;
        for (const TDbValue& value : Column(key.FTable, key.FColumn)) {
            // A null counts as unresolved too, so these columns must be filled in each row, not
            // just be valid where present.
            if (value.IsNull() || !parents.count(value.FInteger))
                ++unresolved;
        }
        EXPECT_EQ(unresolved, 0u) << key.FTable << "." << key.FColumn;
    }
}

TEST_F(DemoGeneratorTest, WellsLieOnLandAndSpringsInSouthLimburgInTheirNetwork) {
    const TRecordingSink::TTable& put = Table("PUT");
    // Collects the networks of each well: in PUTXMEETNET, row[1] is the well and row[2] the
    // network.
    std::map<int64_t, std::vector<int64_t>> networks;
    const TRecordingSink::TTable& membership = Table("PUTXMEETNET");
    for (const auto& row : membership.FRows)
        networks[row[1].FInteger].push_back(row[2].FInteger);
    int springs = 0;
    for (const auto& row : put.FRows) {
        const int64_t x = row[put.Column("X_RD")].FInteger, y = row[put.Column("Y_RD")].FInteger;
        EXPECT_TRUE(Outline().Contains(x, y)) << x << " " << y;
        if (row[put.Column("TYPEBRON")].FInteger == 1) {
            ++springs;
            // The coordinates are metres in the Dutch RD grid, so the window is 40 km wide and 25
            // km high.
            EXPECT_TRUE(x >= 170000 && x <= 210000 && y >= 305000 && y <= 330000) << x << " " << y;
            // Comparing the whole list means a spring belongs to network 3 and to no other, and
            // only once.
            EXPECT_EQ(networks[row[0].FInteger], std::vector<int64_t>{3});
        } else {
            EXPECT_EQ(row[put.Column("TYPEBRON")].FInteger, 0);
        }
    }
    EXPECT_GT(springs, 0);
    // Springs stay under a tenth of the wells; the integer division rounds down, so 1234 wells
    // allow at most 122 springs.
    EXPECT_LT(springs, static_cast<int>(put.FRows.size()) / 10);
}

TEST_F(DemoGeneratorTest, BelowLimitValuesCarryALimitAndMeasuredValuesAreAMinority) {
    std::map<QString, size_t> perCode;
    const TRecordingSink::TTable& values = Table("MEETWAARDE");
    for (const auto& row : values.FRows) {
        const QString code = row[4].FText;
        ++perCode[code];
        const double concentration = row[3].FDouble;
        // Code "V" marks a measured value. With any other code the concentration column holds the
        // limit, which is why its allowed range is much narrower.
        if (code != QLatin1String("V")) {
            EXPECT_TRUE(concentration >= 0.01 && concentration <= 0.15) << concentration;
        } else {
            EXPECT_TRUE(concentration >= 0.01 && concentration <= 50.0) << concentration;
        }
    }
    // "V" and three other codes. This is checked before perCode["V"] is used below, because
    // operator[] would add a key that is not there and change the size.
    EXPECT_EQ(perCode.size(), 4u);
    const double measuredShare = static_cast<double>(perCode["V"]) / values.FRows.size();
    EXPECT_GT(measuredShare, 0.01);
    EXPECT_LT(measuredShare, 0.20);
}

TEST_F(DemoGeneratorTest, TubesHaveTypicalDepthsAndLandUseThatSumsToAHundred) {
    const TRecordingSink::TTable& buis = Table("BUIS");
    int missingDepths = 0;
    for (const auto& row : buis.FRows) {
        const TDbValue& top = row[buis.Column("FILTERDIEPTEBOVENM")];
        const TDbValue& bottom = row[buis.Column("FILTERDIEPTEONDERM")];
        // Top and bottom of the filter are either both known or both null.
        EXPECT_EQ(top.IsNull(), bottom.IsNull());
        if (top.IsNull()) {
            ++missingDepths;
            continue;
        }
        EXPECT_GE(top.FDouble, 5.0);
        EXPECT_LE(bottom.FDouble, 50.0);
        EXPECT_LT(top.FDouble, bottom.FDouble);
    }
    EXPECT_GT(missingDepths, 0);

    const TRecordingSink::TTable& meta = Table("BUIS_META");
    // More than 80 percent of the tubes have a land use row: with 100 tubes, at least 81.
    EXPECT_GT(meta.FRows.size(), buis.FRows.size() * 8 / 10);
    for (const auto& row : meta.FRows) {
        int missingAgri = 0, missingOther = 0;
        double sum = 0;
        // Columns 1 to 6 are the agricultural shares and 7 to 9 the others. Nulls are counted per
        // group and left out of the sum.
        for (int c = 1; c <= 9; ++c) {
            if (row[c].IsNull())
                ++(c <= 6 ? missingAgri : missingOther);
            else
                sum += row[c].FDouble;
        }
        // The six agricultural shares are there together or not at all.
        EXPECT_TRUE(missingAgri == 0 || missingAgri == 6) << "partly missing land use";
        EXPECT_EQ(missingOther, 0);
        // The sum is 100 only if all nine shares are present, so it is checked just for those
        // rows; the tolerance absorbs floating-point rounding.
        if (missingAgri == 0) {
            EXPECT_NEAR(sum, 100.0, 1e-6);
        }
        // The values in columns 10, 11 and 12 must rise strictly.
        EXPECT_LT(row[10].FDouble, row[11].FDouble);
        EXPECT_LT(row[11].FDouble, row[12].FDouble);
    }
}

TEST_F(DemoGeneratorTest, SamplesSpanThePeriodWithSomeOnlyKnownByYearAndSomeMarked) {
    std::set<int64_t> years;
    int withoutDate = 0;
    std::set<int64_t> qualityCodes;
    const TRecordingSink::TTable& monster = Table("MONSTER");
    for (const auto& row : monster.FRows) {
        // The year is read for each sample, including those whose date is null, since the year is
        // then all that is known.
        years.insert(row[monster.Column("MONSTERJAAR")].FInteger);
        if (row[monster.Column("MONSTERDATUM")].IsNull())
            ++withoutDate;
        qualityCodes.insert(row[monster.Column("KWALITEITSCODE")].FInteger);
    }
    // A std::set is sorted, so its first and last elements are the earliest and latest year.
    EXPECT_EQ(*years.begin(), 2000);
    EXPECT_EQ(*years.rbegin(), 2024);
    EXPECT_GT(withoutDate, 0);
    // All three codes must occur, and no other.
    EXPECT_EQ(qualityCodes, (std::set<int64_t>{0, 1, 2}));
}

TEST(DemoGeneratorSeedTest, TheSameSeedGivesTheSameRowsAndAnotherSeedOtherRows) {
    const TRecordingSink first = Record(Options(5000, 3));
    const TRecordingSink second = Record(Options(5000, 3));
    const TRecordingSink other = Record(Options(5000, 4));
    for (const char* table :
         {"PUT", "BUIS", "BUIS_META", "MONSTER", "ANALYSE", "MEETWAARDE", "PUTXMEETNET"}) {
        // Whole rows are compared in the order written, so the same seed must repeat the order as
        // well as the content. The other seed must change each of these tables, not just one of
        // them.
        EXPECT_EQ(first.Table(table).FRows, second.Table(table).FRows) << table;
        EXPECT_NE(first.Table(table).FRows, other.Table(table).FRows) << table;
    }
}

TEST(DemoGeneratorWellsTest, AWellCountAddsWellsWithoutChangingTheValues) {
    const TDemoGenerator plain(Reference(), Outline(), Options(2000, 9));
    TDemoOptions options = Options(2000, 9);
    // Asks for 500 wells more than the values need. The values and tubes must stay the same in
    // number, so the extra wells come without tubes.
    options.FWells = static_cast<int64_t>(plain.Wells().size()) + 500;
    const TDemoGenerator more(Reference(), Outline(), options);
    EXPECT_EQ(static_cast<int64_t>(more.Wells().size()), options.FWells);
    EXPECT_EQ(more.PlannedValueCount(), plain.PlannedValueCount());
    EXPECT_EQ(more.Tubes().size(), plain.Tubes().size());
    // Fewer wells than the values need change nothing.
    options.FWells = 1;
    // FWells acts as a lower bound: asking for 1 still gives the wells the values require.
    EXPECT_EQ(TDemoGenerator(Reference(), Outline(), options).Wells().size(), plain.Wells().size());
}

TEST(DemoGeneratorNetworkTest, WellsShareNetworksUnlessEveryWellMustHaveOne) {
    // Counts the membership rows per well and returns how many wells have more than one.
    const auto wellsInTwoNetworks = [](const TRecordingSink& aSink) {
        std::map<int64_t, int> count;
        for (const auto& row : aSink.Table("PUTXMEETNET").FRows)
            ++count[row[1].FInteger];
        return std::count_if(count.begin(), count.end(), [](const auto& aPair) { return aPair.second > 1; });
    };
    EXPECT_GT(wellsInTwoNetworks(Record(Options(20000, 5))), 0);
    // The third argument sets FOneNetworkPerWell; apart from that the options equal those of the
    // line above, so the difference comes from this setting alone.
    EXPECT_EQ(wellsInTwoNetworks(Record(Options(20000, 5, true))), 0);
}

} // namespace
