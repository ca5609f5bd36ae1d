/*
 * Checks the substance and product group lookups on a copy of the template database. The cache
 * tests call OpenCaches first and only then put a LanguagesGuard in scope, which shows that the
 * language is chosen at the lookup and not when the caches load. The last test works without the
 * caches and passes one list through successive calls of GetStofByStofID.
 */
#include "SchemaTestSupport.h"

#include "Exception.h"
#include "StofLookups.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class StofLookupsTest : public SchemaDbTest {
protected:
    void OpenCaches() {
        OpenTemplate();
        TdcsStof::CreateSingleton(&DB());
        TdcsProductGroep::CreateSingleton(&DB());
    }
};

TEST_F(StofLookupsTest, CachedSubstancesAreOrderedByIDAndLookedUpByDictionary) {
    OpenCaches();
    const TdcStof& stof = TdcsStof::GetSingleton().Stof();
    EXPECT_EQ(stof.Count(), CountOf("SELECT COUNT(*) FROM STOF"));
    EXPECT_EQ(stof.LocateByItemIDMethod(), lmDictionary);
    EXPECT_EQ(stof.OrderBy(), "STOFID");
    // Comparing neighbours with a strict less-than rules out duplicate IDs as well as a wrong
    // order.
    for (int32_t i = 1; i < stof.Count(); ++i)
        ASSERT_LT(stof.Item(i - 1)->StofID(), stof.Item(i)->StofID());
    EXPECT_EQ(TdcsProductGroep::GetSingleton().ProductGroep().LocateByItemIDMethod(), lmLinear);
    // OpenCaches already made the singleton, so a second creation must raise instead of replacing
    // it.
    EXPECT_EQ(ExceptionMessage([&] { TdcsStof::CreateSingleton(&DB()); }),
              "Error: Object already created, use TdcsStof.GetSingleton.");
}

TEST_F(StofLookupsTest, NamesRemarksAndGroupsFollowTheCurrentLanguage) {
    OpenCaches();
    {
        // The block ends this guard before the English one starts, while the caches stay open: the
        // same cached records must give both languages.
        LanguagesGuard dutch("Nederlands");
        EXPECT_EQ(StofNaam(1), "1,2,4-triazool");
        EXPECT_EQ(StofNaamCasNr(1), "1,2,4-triazool (288-88-0)");
        EXPECT_EQ(StofOpmerking(1), "metaboliet van propiconazool, tebuconazool");
        EXPECT_EQ(ProductGroepOmschrijving("A"), "acaricide");
        EXPECT_EQ(ProductGroepOmschrijving("b"), "biocide (overig)");
        // An unknown or empty group code gives an empty text, whereas an unknown substance raises,
        // as the next test shows.
        EXPECT_EQ(ProductGroepOmschrijving("ZZ"), "");
        EXPECT_EQ(ProductGroepOmschrijving(""), "");
    }
    {
        LanguagesGuard english("English, UK");
        EXPECT_EQ(StofNaam(1), "1,2,4-triazole");
        EXPECT_EQ(StofNaamCasNr(1), "1,2,4-triazole (288-88-0)");
        EXPECT_EQ(StofOpmerking(1), "metabolite of propiconazole, tebuconazole");
        EXPECT_EQ(ProductGroepOmschrijving("A"), "Acaricide");
    }
}

TEST_F(StofLookupsTest, UnknownSubstanceOrLanguageRaises) {
    OpenCaches();
    {
        LanguagesGuard dutch("Nederlands");
        EXPECT_EQ(ExceptionMessage([] { StofNaam(999999); }),
                  "TdcStof.LocateByItemIDDict : Could not locate ItemID=\"999999\"");
    }
    // The manager accepts a third language that its file lists, so the guard below must succeed
    // and the error has to come from the lookups themselves.
    const QString file = Path("Three_Languages.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(
        "ID,\"Nederlands\",\"English, UK\",\"Frysk\"\r\nApplication.Title,Freatica,Freatica,Freatica\r\n");
    // Closing flushes the text to disk before the manager reads the file.
    out.close();
    LanguagesGuard frisian("Frysk", file);
    EXPECT_EQ(ExceptionMessage([] { StofNaamCasNr(1); }), "Unknown language: Frysk");
    EXPECT_EQ(ExceptionMessage([] { ProductGroepOmschrijving("A"); }), "Unknown language: Frysk");
}

TEST_F(StofLookupsTest, GetStofByStofIDOpensOneSubstanceInANewOrGivenList) {
    OpenTemplate();
    std::unique_ptr<TdcStof> list;
    GetStofByStofID(&DB(), 3, true, list);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(0)->StofID(), 3);

    // The raw pointer is kept to prove that the next call refills this list instead of making a
    // new one.
    TdcStof* same = list.get();
    // A condition that holds for every row: it cannot change the result, only the number of filter
    // clauses.
    list->AddWhereClause("1 = 1");
    GetStofByStofID(&DB(), 1, true, list);
    EXPECT_EQ(list.get(), same);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Item(0)->StofID(), 1);
    // A count of one shows that clauses do not pile up when a list is used again.
    EXPECT_EQ(list->DACFilter().Count(), 1);

    // The third argument decides what a missing substance does: false leaves an empty list, true
    // raises.
    GetStofByStofID(&DB(), 999999, false, list);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(ExceptionMessage([&] { GetStofByStofID(&DB(), 999999, true, list); }),
              "TdcStof_Unit.GetStofByStofID : Stof met StofID=999999 niet gevonden.");
}

} // namespace
