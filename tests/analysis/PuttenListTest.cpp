#include "Exception.h"
#include "MemoryDataSource.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"
#include "TestSupport.h"

#include <cstring>

namespace {

using enum TConcentratieType;

class PuttenListTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDB.AddValues(1,
                      {
                          // Well 5: three values in two tubes, two of them measured.
                          {.PutID = 5, .BuisID = 51, .MonsterID = 1, .Concentratie = 0.2, .X = 10, .Y = 20},
                          {.PutID = 7, .BuisID = 71, .MonsterID = 2, .Concentratie = 0.01, .Code = "D"},
                          {.PutID = 5, .BuisID = 52, .MonsterID = 3, .Concentratie = 0.4},
                          {.PutID = 5, .BuisID = 51, .MonsterID = 4, .Concentratie = 0.9, .Code = "R"},
                          // Well 9: one measured value.
                          {.PutID = 9, .BuisID = 91, .MonsterID = 5, .Jaar = 2015, .Concentratie = 0.1},
                          // Not selected (another year).
                          {.PutID = 8, .BuisID = 81, .MonsterID = 6, .Jaar = 2020},
                      });
        FStore.AddSelectionStof(1);
        FStore.SetPutTypeSelection(0);
        FStore.SetSelectionPeriode(2010, 2015);
        FStore.ApplySelection();
    }
    std::vector<int64_t> SelectedWells(const TPuttenList& aList) const {
        std::vector<int64_t> result;
        for (int32_t i = 0; i < aList.Count(); ++i)
            if (aList.Items(i).Selected)
                result.push_back(aList.Items(i).PutID);
        return result;
    }
    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};

TEST_F(PuttenListTest, GroupsSelectedValuesPerWellInOrderOfFirstOccurrence) {
    TPuttenList list(&FStore);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).PutID, 5);
    EXPECT_EQ(list.Items(1).PutID, 7);
    EXPECT_EQ(list.Items(2).PutID, 9);
    EXPECT_EQ(list.CountSelected(), 3);
    const TPutItem& well = list.Items(0);
    EXPECT_EQ(well.X_RD, 10);
    EXPECT_EQ(well.Y_RD, 20);
    EXPECT_EQ(well.countMeetresultaten(), 3);
    EXPECT_EQ(well.countBuizen(), 2);
    EXPECT_EQ(well.countMeetwaarden(), 2);
    EXPECT_EQ(well.maxMeetwaarde(), 0.4);
    EXPECT_EQ(well.FMeetresultaten[2].ConcentratieType, ctBelowReporting_R);
    EXPECT_EQ(well.FMeetresultaten[2].MonsterJaar, 2010);
    EXPECT_EQ(well.FMeetresultaten[2].Concentratie, 0.9);
    // The values of all wells lie in one array, well after well.
    EXPECT_EQ(list.Items(1).FMeetresultaten.data(), well.FMeetresultaten.data() + 3);
    EXPECT_EQ(list.Items(1).maxMeetwaarde(), -1);
    EXPECT_EQ(list.IndexOf(9), 2);
    EXPECT_EQ(list.IndexOf(8), -1);
    EXPECT_EQ(list.findPutItem(8), nullptr);
    EXPECT_EQ(list.findPutItem(7), &list.Items(1));
    EXPECT_THROW(list.Items(3), EAssertionFailed);
}

TEST_F(PuttenListTest, SpringsHaveNoTubes) {
    MemoryDataSource db;
    db.AddValues(1, {{.PutID = 3, .BuisID = 31, .MonsterID = 1, .TypeBron = 1},
                     {.PutID = 3, .BuisID = 32, .MonsterID = 2, .TypeBron = 1}});
    TMeetWaardenCached store(&db);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(1);
    store.ApplySelection();
    TPuttenList list(&store);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).countBuizen(), 0);
    EXPECT_EQ(list.Items(0).FBuizen.Count(), 2);
}

TEST_F(PuttenListTest, FiltersSelectWellsAnew) {
    TPuttenList list(&FStore);
    using Ids = std::vector<int64_t>;
    list.setFilterMeetresultaten(2, 4);
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.setFilterMeetwaarden(0, 1);
    EXPECT_EQ(SelectedWells(list), (Ids{7, 9}));
    list.setFilterBuizen(1, {EqualsValue});
    EXPECT_EQ(SelectedWells(list), (Ids{7, 9}));
    list.setFilterBuizen(1, {GreaterThanValue});
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.setFilterMeetresultaten(1, {LessThanValue, GreaterThanValue});
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.setFilterMeetwaarden(1, {LessThanValue});
    EXPECT_EQ(SelectedWells(list), Ids{7});
    // The lower bound is exclusive: a well without measured values (-1) never passes from -1.
    list.setFilterMaxMeetresultaat(-1, 1);
    EXPECT_EQ(SelectedWells(list), (Ids{5, 9}));
    list.setFilterMaxMeetresultaat(0.1, 0.4);
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.selectNone();
    EXPECT_EQ(list.CountSelected(), 0);
    list.selectAll();
    EXPECT_EQ(list.CountSelected(), 3);
}

TEST_F(PuttenListTest, DistinctCountTexts) {
    TPuttenList list(&FStore);
    QStringList texts{"stale"};
    list.getNumberOfMeetwaarden(&texts);
    EXPECT_EQ(texts, QStringList({"     0", "     1", "     2"}));
    list.getNumberOfMeetresultaten(&texts);
    EXPECT_EQ(texts, QStringList({"     1", "     3"}));
    list.setFilterMeetresultaten(2, 4);
    list.getNumberOfMeetresultaten(&texts);
    EXPECT_EQ(texts, QStringList({"     3"}));
    EXPECT_THROW(list.getNumberOfMeetwaarden(nullptr), EAssertionFailed);
}

TEST_F(PuttenListTest, EmptySelectionAndUnappliedStore) {
    FStore.SetSelectionPeriode(1900, 1901);
    FStore.ApplySelection();
    EXPECT_EQ(TPuttenList(&FStore).Count(), 0);
    FStore.ClearSelections();
    EXPECT_THROW(TPuttenList list(&FStore), Exception);
    EXPECT_THROW(TPuttenList list(nullptr), EAssertionFailed);
}

// Records that lie well by well are grouped in one pass, others by counting and placing; the wells,
// their tubes and their values in record order are the same either way, and unselected records
// between a well's values do not split it.
TEST(PuttenListOrderTest, WellsAreTheSameWhetherTheirRecordsLieTogetherOrNot) {
    using V = MemoryDataSource::Value;
    const std::vector<std::vector<V>> orders = {
        {{.PutID = 3, .BuisID = 31, .MonsterID = 1, .Concentratie = 0.5},
         {.PutID = 3, .BuisID = 32, .MonsterID = 2, .Concentratie = 0.7},
         {.PutID = 3, .BuisID = 99, .MonsterID = 9, .Jaar = 2020},
         {.PutID = 3, .BuisID = 31, .MonsterID = 3, .Concentratie = 0.6},
         {.PutID = 4, .BuisID = 41, .MonsterID = 4, .Concentratie = 0.1}},
        {{.PutID = 3, .BuisID = 31, .MonsterID = 1, .Concentratie = 0.5},
         {.PutID = 4, .BuisID = 41, .MonsterID = 4, .Concentratie = 0.1},
         {.PutID = 3, .BuisID = 32, .MonsterID = 2, .Concentratie = 0.7},
         {.PutID = 3, .BuisID = 31, .MonsterID = 3, .Concentratie = 0.6}},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        SCOPED_TRACE(o);
        MemoryDataSource db;
        db.AddValues(1, orders[o]);
        TMeetWaardenCached store(&db);
        store.AddSelectionStof(1);
        store.SetPutTypeSelection(0);
        store.SetSelectionPeriode(2010, 2015);
        store.ApplySelection();
        TPuttenList list(&store);
        ASSERT_EQ(list.Count(), 2);
        const TPutItem& three = list.Items(0);
        EXPECT_EQ(three.PutID, 3);
        EXPECT_EQ(three.countBuizen(), 2);
        ASSERT_EQ(three.countMeetresultaten(), 3);
        EXPECT_EQ(three.FMeetresultaten[0].Concentratie, 0.5);
        EXPECT_EQ(three.FMeetresultaten[1].Concentratie, 0.7);
        EXPECT_EQ(three.FMeetresultaten[2].Concentratie, 0.6);
        EXPECT_EQ(list.Items(1).PutID, 4);
        ASSERT_EQ(list.Items(1).countMeetresultaten(), 1);
        EXPECT_EQ(list.Items(1).FMeetresultaten[0].Concentratie, 0.1);
        EXPECT_EQ(list.IndexOf(4), 1);
    }
}

TEST(PuttenListOrderTest, BothWaysOfCopyingTheSelectedValuesAgree) {
    using V = MemoryDataSource::Value;
    const QString codes[] = {QStringLiteral("V"), QStringLiteral("D"), QStringLiteral("Q"),
                             QStringLiteral("R")};
    std::vector<V> values;
    // 1003 records: not a whole number of blocks of eight.
    for (int64_t i = 0; i < 1003; ++i)
        values.push_back({.PutID = 1 + i / 7,
                          .BuisID = 100 + i / 3,
                          .MonsterID = i,
                          .Jaar = static_cast<int>(2000 + i * 7 % 23),
                          .Concentratie = 0.001 * static_cast<double>(i * 37 % 1000),
                          .Code = codes[i % 4]});
    MemoryDataSource db;
    db.AddValues(1, values);
    TMeetWaardenCached store(&db);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(0);
    store.SetSelectionPeriode(2005, 2015);
    store.ApplySelection();
    const TMeetWaardenColumns& columns = store.Columns();
    std::vector<TPutMeetresultaat> wide(columns.size() + 8), plain(columns.size() + 8);
    const size_t count = TPuttenList::CopySelectedValues(columns, wide.data(), true);
    ASSERT_EQ(TPuttenList::CopySelectedValues(columns, plain.data(), false), count);
    ASSERT_EQ(count, static_cast<size_t>(store.CountSelected()));
    for (size_t k = 0; k < count; ++k) {
        EXPECT_EQ(std::memcmp(&wide[k].Concentratie, &plain[k].Concentratie, sizeof(double)), 0) << k;
        EXPECT_EQ(wide[k].MonsterJaar, plain[k].MonsterJaar) << k;
        EXPECT_EQ(wide[k].ConcentratieType, plain[k].ConcentratieType) << k;
    }
}

} // namespace
