/*
 * Pins down the store's counts, extremes, percentiles, cumulative curve, network counts and CSV
 * export with small sets of records whose results can be worked out by hand. Load fills the data
 * source, selects the one substance and applies the selection; a test then asks for figures or
 * sets up another selection first. Two rules return throughout: counts treat values within 1e-6 of
 * a reference as equal while extremes compare almost exactly, and several figures take below-limit
 * values without comparing them. The CSV tests write through paths supplied by the base class and
 * read the file back.
 */
#include "AnalysisTexts.h"
#include "Exception.h"
#include "MemoryDataSource.h"
#include "TMeetWaardenCached.h"
#include "TestSupport.h"

#include <QFile>

namespace {

using enum TConcentratieType;
using Value = MemoryDataSource::Value;

constexpr int64_t StofA = 10;

class StatisticsTest : public TempDirTest {
protected:
    // The default put type leaves springs out. No period is set, so undated records are selected
    // as well.
    void Load(const std::vector<Value>& aValues, int32_t aPutType = 0) {
        FDB.AddValues(StofA, aValues);
        FStore.AddSelectionStof(StofA);
        FStore.SetPutTypeSelection(aPutType);
        FStore.ApplySelection();
    }
    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};

TEST_F(StatisticsTest, DistinctWellsAndTubes) {
    Load({
        {.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010, .Concentratie = 0.2},
        {.PutID = 1, .BuisID = 11, .MonsterID = 2, .Jaar = 2011, .Concentratie = 0.05},
        {.PutID = 1, .BuisID = 12, .MonsterID = 3, .Jaar = 2012, .Code = "D"},
        {.PutID = 2, .BuisID = 21, .MonsterID = 4, .Jaar = 2010, .Concentratie = 0.1 + 5e-7},
        {.PutID = 3, .BuisID = 31, .MonsterID = 5, .TypeBron = 1, .Concentratie = 0.3},
        {.PutID = 4, .BuisID = 41, .MonsterID = 6, .Jaar = 2005},
    });
    // Load applied a selection without a period. Starting again with one leaves the four values of
    // wells 1 and 2: the 2005 value of well 4 falls outside the period, and well 3 is a spring.
    FStore.ClearSelections();
    FStore.AddSelectionStof(StofA);
    FStore.SetPutTypeSelection(0);
    FStore.SetSelectionPeriode(2010, 2012);
    FStore.ApplySelection();

    EXPECT_EQ(FStore.CountPutten(), 4);         // selected or not, both types
    EXPECT_EQ(FStore.CountSelectedPutten(), 2); // a well with values in three years counts once
    EXPECT_EQ(FStore.CountBuizen(), 4);         // springs have no tubes
    EXPECT_EQ(FStore.CountSelectedBuizen(), 3);
    EXPECT_EQ(FStore.CountSelectedPuttenByConcentrationType(ctMeasured_V), 2);
    EXPECT_EQ(FStore.CountSelectedPuttenByConcentrationType(ctBelowDetection_D), 1);
    // Tubes 11 and 21 have measured values; tube 12 has just a D value.
    EXPECT_EQ(FStore.CountSelectedBuizenByConcentrationType(ctMeasured_V), 2);
    EXPECT_EQ(FStore.CountSelectedBuizenByConcentrationType(ctBelowDetection_D), 1);

    // 0.1 + 5e-7 equals 0.1 within the tolerance of the counts.
    EXPECT_EQ(FStore.CountSelectedPuttenByConcentrationType(ctMeasured_V, 0.1, {EqualsValue}), 1);
    // Well 1 counts here through 0.2 and in the next line through 0.05, so the three classes add
    // up to 3 for two wells.
    EXPECT_EQ(FStore.CountSelectedPuttenByConcentrationType(ctMeasured_V, 0.1, {GreaterThanValue}), 1);
    EXPECT_EQ(FStore.CountSelectedPuttenByConcentrationType(ctMeasured_V, 0.1, {LessThanValue}), 1);
    // Counts of wells and tubes with a reference give 0 for a below-limit type, even when all
    // outcomes are accepted. The count of values further down differs: there the D value counts
    // under greater than 0.1 without being compared.
    EXPECT_EQ(FStore.CountSelectedPuttenByConcentrationType(ctBelowDetection_D, 0.1, {-1, 0, 1}), 0);
    // Tube 11 qualifies through 0.05, and tube 21 because 0.1 + 5e-7 counts as equal.
    EXPECT_EQ(FStore.CountSelectedBuizenByConcentrationType(ctMeasured_V, 0.1, {LessThanValue, EqualsValue}),
              2);
    EXPECT_EQ(FStore.CountSelectedBuizenByConcentrationType(ctBelowDetection_D, 0.1, {-1, 0, 1}), 0);

    EXPECT_EQ(FStore.CountSelectedByConcentrationType(ctMeasured_V), 3);
    EXPECT_EQ(FStore.CountSelectedByConcentrationType(ctMeasured_V, 0.1, {EqualsValue}), 1);
    EXPECT_EQ(FStore.CountSelectedByConcentrationType(ctBelowDetection_D, 0.1, {GreaterThanValue}), 1);
    EXPECT_EQ(FStore.CountSelectedByConcentrationTypeYear({ctMeasured_V, ctBelowDetection_D}, 2010), 2);
    EXPECT_EQ(FStore.CountSelectedByConcentrationTypeYear({ctBelowDetection_D}, 2012), 1);
    EXPECT_EQ(FStore.CountSelectedByConcentrationTypeYear({ctMeasured_V, ctBelowDetection_D}, 2012, 0.1,
                                                          {GreaterThanValue}),
              1); // the below-limit value counts without comparison
    // Of the two values in 2010, 0.1 + 5e-7 counts as equal to the reference, which leaves 0.2.
    EXPECT_EQ(FStore.CountSelectedByConcentrationTypeYear({ctMeasured_V}, 2010, 0.1, {GreaterThanValue}), 1);
}

TEST_F(StatisticsTest, ExtremesUseTheirStartValuesAndTheExactTolerance) {
    Load({
        {.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010, .Concentratie = 0.1 + 1e-9},
        {.PutID = 1, .BuisID = 11, .MonsterID = 2, .Jaar = 2011, .Concentratie = 0.04},
        {.PutID = 2, .BuisID = 21, .MonsterID = 3, .Jaar = 2010, .Concentratie = 0.5, .Code = "R"},
        {.PutID = 2, .BuisID = 21, .MonsterID = 4, .Jaar = 2010, .Concentratie = 0.0, .Code = "Q"},
    });
    EXPECT_EQ(FStore.MinSelectedByConcentrationType(ctMeasured_V), 0.04);
    // A minimum can be 0, unlike the maximum below. For a type without records, such as D here,
    // the result is missing.
    EXPECT_EQ(FStore.MinSelectedByConcentrationType(ctBelowquantification_Q), 0.0);
    EXPECT_TRUE(IsMissingDouble(FStore.MinSelectedByConcentrationType(ctBelowDetection_D)));
    EXPECT_EQ(FStore.MaxSelectedByConcentrationType({ctMeasured_V}), 0.1 + 1e-9);
    EXPECT_EQ(FStore.MaxSelectedByConcentrationType({ctMeasured_V, ctBelowReporting_R}), 0.5);
    EXPECT_EQ(FStore.MaxSelectedByConcentrationType({ctMeasured_V}, 2011), 0.04);
    // A maximum never takes 0: it starts at the smallest positive normal double.
    EXPECT_TRUE(IsMissingDouble(FStore.MaxSelectedByConcentrationType({ctBelowquantification_Q})));

    // Equal in the counts (1e-6), but greater than the reference in the extremes (exact comparison).
    EXPECT_EQ(FStore.CountSelectedByConcentrationType(ctMeasured_V, 0.1, {EqualsValue}), 1);
    EXPECT_EQ(FStore.MaxSelectedByConcentrationType({ctMeasured_V}, 0.1, {GreaterThanValue}), 0.1 + 1e-9);
    EXPECT_TRUE(IsMissingDouble(FStore.MaxSelectedByConcentrationType({ctMeasured_V}, 0.1, {EqualsValue})));
    // The R value 0.5 passes without comparison, so the result lies above the reference; among the
    // measured values alone it would be 0.04. The minimum of the R values below works the same
    // way.
    EXPECT_EQ(FStore.MaxSelectedByConcentrationType({ctMeasured_V, ctBelowReporting_R}, 0.1, {LessThanValue}),
              0.5);
    EXPECT_EQ(FStore.MinSelectedByConcentrationType(ctMeasured_V, 0.1, {GreaterThanValue}), 0.1 + 1e-9);
    EXPECT_EQ(FStore.MinSelectedByConcentrationType(ctBelowReporting_R, 0.1, {LessThanValue}), 0.5);
    // The constant is the float 1e-40 widened to double. That number is below the smallest normal
    // float, so it keeps fewer bits and differs from the double 1e-40 by about 5.4e-46. The
    // tolerance of 1e-54 in the next check is small enough to tell the two apart.
    EXPECT_EQ(SingleEpsilon, static_cast<double>(1e-40f));
    EXPECT_NEAR(SingleEpsilon, 9.99994610111476e-41, 1e-54);
}

TEST_F(StatisticsTest, OnlyLimitsGiveNoMeasuredStatistics) {
    Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Concentratie = 0.01, .Code = "D"},
          {.PutID = 1, .BuisID = 11, .MonsterID = 2, .Concentratie = 0.02, .Code = "R"}});
    // Two records are selected, but the curve has points for measured values alone.
    EXPECT_TRUE(FStore.CalculateCumFrequency().empty());
    EXPECT_TRUE(IsMissingDouble(FStore.MaxSelectedByConcentrationType({ctMeasured_V})));
    EXPECT_TRUE(IsMissingDouble(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 90)));
    // Limits do take part when their types are asked for; the median lies halfway between 0.01 and
    // 0.02.
    EXPECT_EQ(FStore.FreqPercSelectedByConcentrationType({ctBelowDetection_D, ctBelowReporting_R}, 50),
              0.015);
}

TEST_F(StatisticsTest, PercentilesOverTheQualifyingValues) {
    Load({
        {.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010, .Concentratie = 1.0},
        {.PutID = 1, .BuisID = 11, .MonsterID = 2, .Jaar = 2010, .Concentratie = 2.0},
        {.PutID = 1, .BuisID = 11, .MonsterID = 3, .Jaar = 2011, .Concentratie = 3.0},
        {.PutID = 1, .BuisID = 11, .MonsterID = 4, .Jaar = 2011, .Concentratie = 4.0},
        {.PutID = 1, .BuisID = 11, .MonsterID = 5, .Jaar = 2011, .Concentratie = 9.0, .Code = "D"},
    });
    // The expected numbers fit a position of n * p / 100 + 0.5 among the sorted values, with a
    // straight line between neighbours. For 1, 2, 3 and 4 that gives 4 * 0.5 + 0.5 = 2.5. At 90
    // percent it gives 4.1, so the line runs on past the largest value and a percentile can lie
    // outside the data.
    EXPECT_DOUBLE_EQ(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 50), 2.5);
    EXPECT_DOUBLE_EQ(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 90), 4.1);
    // In 2010 the values 1 and 2 remain: 2 * 0.9 + 0.5 = 2.3. At 10 percent the result is 0.7,
    // below the smallest value.
    EXPECT_DOUBLE_EQ(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 90, 2010), 2.3);
    EXPECT_DOUBLE_EQ(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 10, 2010), 0.7);
    EXPECT_TRUE(IsMissingDouble(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 50, 1999)));
    // With a reference only measured values below 3.5 qualify; limits are left out.
    EXPECT_DOUBLE_EQ(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V, ctBelowDetection_D}, 50, 3.5,
                                                                {LessThanValue}),
                     2.0);
    // The D value 9.0 is below the reference of 100, but a set without the measured type has
    // nothing that qualifies.
    EXPECT_TRUE(IsMissingDouble(
        FStore.FreqPercSelectedByConcentrationType({ctBelowDetection_D}, 50, 100.0, {LessThanValue})));
    // A percentage above 100 is refused and not cut off at 100.
    EXPECT_THROW(FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 101), EAssertionFailed);
}

TEST_F(StatisticsTest, CumulativeCurveCountsLimitsBelowTheSmallestMeasuredValue) {
    Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Concentratie = 0.05},
          {.PutID = 1, .BuisID = 11, .MonsterID = 2, .Concentratie = 0.01, .Code = "D"},
          {.PutID = 1, .BuisID = 11, .MonsterID = 3, .Concentratie = 0.02}});
    const TFrequencyWaardes curve = FStore.CalculateCumFrequency();
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[0].Concentratie, 0.02);
    // The one limit ranks first, so the smallest measured value has rank 2 of 3. The expected
    // value uses the same order of operations as the store, because the comparison is exact.
    EXPECT_EQ(curve[0].FreqValue, 2.0 / 3.0 * 100);
    EXPECT_EQ(curve[1].Concentratie, 0.05);
    EXPECT_EQ(curve[1].FreqValue, 100);
}

TEST_F(StatisticsTest, NetworkGroupsCountPairsOfValueAndNetwork) {
    Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010},
          {.PutID = 2, .BuisID = 21, .MonsterID = 2, .Jaar = 2010},
          {.PutID = 2, .BuisID = 21, .MonsterID = 3, .Jaar = 2011}});
    // Well 1 is in network 4 and in its child 40; well 2 in the provincial network 2 and in 40.
    FDB.Tables["SELECT MEETNETID,HOORTBIJID FROM MEETNET"] = {{"MEETNETID", "HOORTBIJID"},
                                                              {{4, QVariant()}, {40, 4}, {2, QVariant()}}};
    // Networks are read when the substance loads; a fresh store reads them again.
    FDB.AddMeetnet(1, 4);
    FDB.AddMeetnet(1, 40);
    FDB.AddMeetnet(2, 2);
    FDB.AddMeetnet(2, 40);
    TMeetWaardenCached store(&FDB);
    store.AddSelectionStof(StofA);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    // Well 1 gives two pairs, with network 4 and with its child 40, and well 2 gives one with 40.
    // Network 40 belongs to this group through its parent; the pair of well 2 with network 2 goes
    // to the other group.
    EXPECT_EQ(store.CountSelectedByMeetnetGroepPerJaar(true, 2010), 3);
    EXPECT_EQ(store.CountSelectedByMeetnetGroepPerJaar(false, 2010), 1);
    // The one value of 2011 belongs to well 2 and counts here through network 40.
    EXPECT_EQ(store.CountSelectedByMeetnetGroepPerJaar(true, 2011), 1);
    EXPECT_EQ(store.CountSelectedByMeetnetGroepPerJaar(true, 2012), 0);

    // The counts above have already succeeded, so this error shows that a later call reads the
    // table again.
    FDB.FailOn = "SELECT MEETNETID,HOORTBIJID FROM MEETNET";
    EXPECT_EQ(ExceptionMessage([&] { store.CountSelectedByMeetnetGroepPerJaar(true, 2010); }),
              "TMeetWaardenCached.CountSelectedByMeetnetGroepPerJaar : engine failure");
}

TEST_F(StatisticsTest, CsvOfTheSelectedValues) {
    Load({{.PutID = 1,
           .BuisID = 11,
           .MonsterID = 1,
           .Jaar = 2010,
           .Concentratie = 0.125,
           .X = 155000,
           .Y = 463000},
          {.PutID = 1, .BuisID = 11, .MonsterID = 2, .Jaar = 2011, .Concentratie = 0.000001, .Code = "D"},
          {.PutID = 2, .BuisID = 21, .MonsterID = 3, .TypeBron = 1, .Jaar = 2011},
          {.PutID = 3,
           .BuisID = 31,
           .MonsterID = 4,
           .Jaar = QVariant(),
           .Concentratie = QVariant(),
           .Code = "Q",
           .X = QVariant(),
           .Y = QVariant()}});
    const QString path = Path("values.csv");
    // The result is the number of data rows without the header. Three of the four records are
    // written, because the spring is not selected.
    EXPECT_EQ(FStore.SaveSelectedToCSVFile(path), 3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF. A missing year or coordinate appears as the lowest 32-bit integer and a
    // missing concentration as the text of MissingDouble, so a reader of the file has to know
    // these markers. The 100000 and 400000 come from the data source, for a record that gives no
    // coordinates.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "JAAR,X_RD,Y_RD,Concentratie,ConcentratieType\r\n"
                                                 "2010,155000,463000,0.125,V\r\n"
                                                 "2011,100000,400000,1E-6,D\r\n"
                                                 "-2147483648,-2147483648,-2147483648," +
                                                     FloatToStrG(MissingDouble) + ",Q\r\n");
}

TEST_F(StatisticsTest, CsvHeaderAloneAndItsErrors) {
    // The one record is a spring and put type 0 leaves it out, so an applied selection without
    // rows remains. The file still gets its header.
    Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .TypeBron = 1}});
    const QString path = Path("empty.csv");
    EXPECT_EQ(FStore.SaveSelectedToCSVFile(path), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "JAAR,X_RD,Y_RD,Concentratie,ConcentratieType\r\n");
    file.close();

    const QString missingFolder = Path("no/such/folder/x.csv");
    // The message goes on with the text of the operating system, which differs per platform, so
    // the test compares just the start.
    const QString message = ExceptionMessage([&] { FStore.SaveSelectedToCSVFile(missingFolder); });
    EXPECT_TRUE(message.startsWith("Cannot access file \"" + missingFolder +
                                   "\" from TMeetWaardenCached.SaveSelectedToCSVFile. (SystemMsg=\""))
        << message.toStdString();
    // A name of spaces alone is refused as well.
    EXPECT_THROW(FStore.SaveSelectedToCSVFile("  "), EAssertionFailed);

    // Without an applied selection the export fails on asking for the count, and by then the file
    // exists and has its header. The caller gets the exception and is left with a file that holds
    // the header alone, which the last lines check.
    FStore.ClearSelections();
    const QString unapplied = Path("unapplied.csv");
    EXPECT_EQ(ExceptionMessage([&] { FStore.SaveSelectedToCSVFile(unapplied); }),
              AnalysisError("TMeetWaardenCached", "Count", {"TMeetWaardenCached", "NotQueryOpened"}));
    QFile written(unapplied);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "JAAR,X_RD,Y_RD,Concentratie,ConcentratieType\r\n");
}

} // namespace
