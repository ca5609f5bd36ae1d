/*
 * Checks the look-ups and derived values of the substance, well, tube and network lists. Each
 * database test first opens the template or the demo database, then opens a list on DB() and
 * compares its answers with known rows or with a count made in SQL. Look-ups are tried both ways:
 * with a false last argument a miss gives a return value, with true it raises an exception whose
 * exact text is compared. Tests that insert rows just to search them end with CancelChanges, so
 * nothing is saved.
 */
#include "SchemaTestSupport.h"

#include "Exception.h"
#include "MissingValues.h"
#include "TdcBuis.h"
#include "TdcBuis_Meta.h"
#include "TdcMeetnet.h"
#include "TdcPut.h"
#include "TdcPutxMeetnet.h"
#include "TdcStof.h"
#include "TdcStofRelatie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Surrounding blanks are forgiven but case is not: " BRON " gives 1, while "bron" and the empty
// code both raise an exception that repeats the code.
TEST(PutTypeBronTest, CodesAreTrimmedButCaseSensitive) {
    EXPECT_EQ(TdcPut::PutTypeBronCodeToValue(" BRON "), 1);
    EXPECT_EQ(TdcPut::PutTypeBronCodeToValue("PUT"), 0);
    EXPECT_EQ(ExceptionMessage([] { TdcPut::PutTypeBronCodeToValue("bron"); }),
              "Onbekend TypeBronCode: bron");
    EXPECT_EQ(ExceptionMessage([] { TdcPut::PutTypeBronCodeToValue(""); }), "Onbekend TypeBronCode: ");
    EXPECT_EQ(TdcPut::PutTypeBronValueToCode(0), "PUT");
    EXPECT_EQ(TdcPut::PutTypeBronValueToCode(1), "BRON");
    EXPECT_EQ(ExceptionMessage([] { TdcPut::PutTypeBronValueToCode(2); }), "Onbekend TypeBronValue: 2");
}

using AddedOperationsTest = SchemaDbTest;

TEST_F(AddedOperationsTest, SubstancesAreFoundByTrimmedCasNumberAndDutchNameWithoutRegardToCase) {
    OpenTemplate();
    // The stored number gets a trailing blank and small letters, the search text a leading blank
    // and capitals, so a hit needs trimming and case folding on both sides.
    DB().ExecuteDirect("UPDATE STOF SET CASNR = '12-34-5ab ' WHERE STOFID = 3");
    TdcStof list(&DB());
    list.SetOrderBy("STOFID");
    list.Open(omReplace);
    const int32_t found = list.LocateByCasnr(" 12-34-5AB", true);
    // Stops the test on a miss, since Item would otherwise be called with an invalid index.
    ASSERT_TRUE(list.IsValidIndex(found, false));
    EXPECT_EQ(list.Item(found)->StofID(), 3);
    // This is just the beginning of the stored 12-34-5ab, so the result -1 shows that whole values
    // are compared.
    EXPECT_EQ(list.LocateByCasnr("12-34-5", false), -1);
    EXPECT_EQ(ExceptionMessage([&] { list.LocateByCasnr("0-0-0", true); }),
              "TdcStof.LocateByCasnr : Could not find CasNr=0-0-0");

    EXPECT_EQ(list.Item(list.LocateByNaamNL("1,2,4-TRIAZOOL ", true))->StofID(), 1);
    EXPECT_EQ(ExceptionMessage([&] { list.LocateByNaamNL("water", true); }),
              "TdcStof.LocateByNaamNL : Could not find NaamNL=water");
}

TEST_F(AddedOperationsTest, LocateNonUnCountsOrPicksHitsFromTheStart) {
    OpenTemplate();
    TdcStofRelatie list(&DB());
    list.Open(omEmpty);
    // The rows get positions 0 to 4, so parent 10 sits at positions 0, 2 and 3. The expected
    // values below follow from that.
    const int64_t parents[] = {10, 11, 10, 10, 12};
    for (const int64_t parent : parents) {
        TdciStofRelatie* relation = list.Item(list.Insert());
        relation->SetStofIDIn(parent);
        relation->SetStofRelatieTypeCode("M");
    }
    TsrStofRelatie search;
    search.SetStofIDIn(10);
    // A small m has to find the capital M stored above.
    search.SetStofRelatieTypeCode("m");
    // With -1 as second argument the result is the number of hits, not a position. From position 0
    // that is 3; from position 3 just the last hit remains, giving 1.
    EXPECT_EQ(list.LocateNonUn(search, -1, 0, false), 3);
    EXPECT_EQ(list.LocateNonUn(search, -1, 3, false), 1);
    // From 0 upwards the second argument picks a hit, counted from zero: hit 0 is at position 0,
    // hit 1 at 2 and hit 2 at 3. There is no hit 3, hence -1.
    EXPECT_EQ(list.LocateNonUn(search, 0, 0, false), 0);
    EXPECT_EQ(list.LocateNonUn(search, 1, 0, false), 2);
    EXPECT_EQ(list.LocateNonUn(search, 2, 0, false), 3);
    EXPECT_EQ(list.LocateNonUn(search, 3, 0, false), -1);
    // A negative start position acts as 0, so hit 2 is again found at position 3.
    EXPECT_EQ(list.LocateNonUn(search, 2, -7, false), 3);
    EXPECT_EQ(
        ExceptionMessage([&] { list.LocateNonUn(search, 3, 0, true); }),
        "TsrStofRelatie.SearchError : Could not locate record(s) for STOFIDIN=10, STOFRELATIETYPECODE=m");
    // Values below -1 have no meaning and break a precondition, which is an assertion failure even
    // though the last argument is false.
    EXPECT_THROW(list.LocateNonUn(search, -2, 0, false), EAssertionFailed);

    // Starting at 1 skips the hit at position 0 and finds the one at 2. A start beyond the last
    // row falls back to the front and finds position 0.
    EXPECT_EQ(list.LocateFirst(search, 1, false), 2);
    EXPECT_EQ(list.LocateFirst(search, 99, false), 0);
    EXPECT_TRUE(list.Contains(search, 4) == false);
    search.SetStofIDIn(13);
    // A count of zero is an ordinary answer when the last argument is false, but counts as a
    // failed search when it is true.
    EXPECT_EQ(list.LocateNonUn(search, -1, 0, false), 0);
    EXPECT_EQ(
        ExceptionMessage([&] { list.LocateNonUn(search, -1, 0, true); }),
        "TsrStofRelatie.SearchError : Could not locate record(s) for STOFIDIN=13, STOFRELATIETYPECODE=m");
    // A cleared search has no conditions, so it matches all five rows and its error text lists no
    // fields.
    search.Clear();
    EXPECT_EQ(list.LocateNonUn(search, -1, 0, false), 5);
    EXPECT_EQ(search.SearchError(), "TsrStofRelatie.SearchError : Could not locate record(s)");
    list.CancelChanges();
}

TEST_F(AddedOperationsTest, LocateNonUnCountsTheIsomerRelationsOfTheTemplate) {
    OpenTemplate();
    TdcStofRelatie list(&DB());
    list.Open(omReplace);
    TsrStofRelatie search;
    search.SetStofRelatieTypeCode("I");
    // The count made in memory must equal the count the database makes over the same table.
    EXPECT_EQ(list.LocateNonUn(search, -1, 0, false),
              CountOf("SELECT COUNT(*) FROM STOFRELATIE WHERE STOFRELATIETYPECODE = 'I'"));
}

TEST_F(AddedOperationsTest, LandUseIsTheSumOfTheSixAgriculturalSharesWhenAllAreKnown) {
    OpenTemplate();
    TdcBuis_Meta list(&DB());
    list.Open(omEmpty);
    // Every inserted row takes this tube as its default. The four rows can share it because they
    // are dropped unsaved at the end.
    list.SetBuisID(1);
    struct TCase {
        const char* FName;
        std::optional<int> FMissing; // which of the six is missing
        bool FAllMissing;
        double FExpected;
        bool FComplete;
        bool FAbsent;
    };
    // With all six known the sum is 21. One gap makes the sum missing and the set incomplete, but
    // not absent; absent needs all six to be missing.
    const TCase cases[] = {
        {"all known", std::nullopt, false, 1 + 2 + 3 + 4 + 5 + 6, true, false},
        {"maize missing", 1, false, MissingDouble, false, false},
        {"bulbs missing", 5, false, MissingDouble, false, false},
        {"none known", std::nullopt, true, MissingDouble, false, true},
    };
    for (const TCase& c : cases) {
        TdciBuis_Meta* meta = list.Item(list.Insert());
        const double values[6] = {1, 2, 3, 4, 5, 6};
        for (int i = 0; i < 6; ++i) {
            // An empty FMissing compares unequal to every i, so it blanks nothing. A value of 1
            // blanks the maize share and 5 the bulb share.
            const double v = (c.FAllMissing || c.FMissing == i) ? MissingDouble : values[i];
            switch (i) {
            case 0:
                meta->SetPAST_PERC(v);
                break;
            case 1:
                meta->SetMAIZ_PERC(v);
                break;
            case 2:
                meta->SetACRO_PERC(v);
                break;
            case 3:
                meta->SetGRHO_PERC(v);
                break;
            case 4:
                meta->SetORCH_PERC(v);
                break;
            case 5:
                meta->SetFBLB_PERC(v);
                break;
            }
        }
        // If it were counted, the first case would give 71 instead of 21. It is also set in the
        // last case, where the land use must still be reported as absent.
        meta->SetURBA_PERC(50); // not agricultural: never counted
        if (IsMissingDouble(c.FExpected)) {
            EXPECT_TRUE(IsMissingDouble(meta->Landgebruik())) << c.FName;
        } else {
            EXPECT_EQ(meta->Landgebruik(), c.FExpected) << c.FName;
        }
        EXPECT_EQ(meta->LandgebruikGeheelCompleet(), c.FComplete) << c.FName;
        EXPECT_EQ(meta->LandgebruikGeheelAbsent(), c.FAbsent) << c.FName;
    }
    list.CancelChanges();
}

TEST_F(AddedOperationsTest, UpdateAantalMeetwaardenStoresTheRealCounts) {
    OpenDemo();
    // Two kinds of wrong start values are planted: NULL for the other substances and a false count
    // for substance 1. The update has to replace both.
    DB().ExecuteDirect("UPDATE STOF SET AANTALMEETWAARDEN = NULL");
    DB().ExecuteDirect("UPDATE STOF SET AANTALMEETWAARDEN = 12345 WHERE STOFID = 1");
    TdcStof list(&DB());
    list.SetFilter("STOFID=%d", {1});
    list.Open(omReplace);
    // The update demands a closed list; calling it while the list is open fails an assertion.
    EXPECT_THROW(list.UpdateAantalMeetwaarden(), EAssertionFailed);
    list.Close();

    list.UpdateAantalMeetwaarden();
    // Afterwards the list is closed and the filter on substance 1 is gone, so a caller has to set
    // its filter again before opening.
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(list.DACFilter().Count(), 0);
    // Counts the substances whose stored number is wrong. NULL needs its own test, because in SQL
    // a comparison with NULL is not true and such rows would slip through.
    EXPECT_EQ(
        CountOf("SELECT COUNT(*) FROM STOF S WHERE S.AANTALMEETWAARDEN IS NULL OR S.AANTALMEETWAARDEN <> "
                "(SELECT COUNT(*) FROM MEETWAARDE M WHERE M.STOFID = S.STOFID)"),
        0);
    // Guards against an empty proof: without any measurements the check above would also pass with
    // zeros everywhere.
    EXPECT_GT(CountOf("SELECT MAX(AANTALMEETWAARDEN) FROM STOF"), 0);
}

TEST_F(AddedOperationsTest, NetworkCodesOfAWellAndWaterCompanyMembership) {
    OpenDemo();
    const int64_t companyWell = CountOf("SELECT MIN(PUTID) FROM PUT");
    const int64_t otherWell = CountOf("SELECT MAX(PUTID) FROM PUT");
    // Both wells get their own set of networks, so they must be different wells.
    ASSERT_NE(companyWell, otherWell);
    // Clears the memberships that the demo data gave these wells, so the results depend on the
    // inserted ones alone.
    DB().ExecuteDirect(
        QStringLiteral("DELETE FROM PUTXMEETNET WHERE PUTID IN (%1, %2)").arg(companyWell).arg(otherWell));
    // Network 5 belongs to the water companies' group 4; networks 1 to 3 to no group.
    const std::pair<int64_t, int64_t> memberships[] = {
        {companyWell, 5}, {companyWell, 1}, {companyWell, 3}, {otherWell, 2}, {otherWell, 4}};
    TdcPutxMeetnet list(&DB());
    list.Open(omEmpty);
    for (const auto& [putID, meetnetID] : memberships) {
        TdciPutxMeetnet* membership = list.Item(list.Insert());
        membership->SetPutID(putID);
        membership->SetMeetnetID(meetnetID);
    }
    list.SaveAll();

    TdcPut puts(&DB());
    // Membership of network 5 makes this a water company well, as 5 belongs to group 4. The other
    // well is in network 4 itself, which does not count.
    EXPECT_TRUE(puts.IsWaterbedrijfPut(companyWell));
    EXPECT_FALSE(puts.IsWaterbedrijfPut(otherWell));
    EXPECT_FALSE(puts.IsWaterbedrijfPut(-1));
    // The old entry must disappear: the call replaces the contents of the list instead of adding
    // to it.
    QStringList codes = {"stale"};
    puts.GetMeetnetCodes(companyWell, codes);
    // The comparison is by position, so the order of the codes is checked too.
    EXPECT_EQ(codes, QStringList({"LMG", "BRON-ZL", "VITENS"}));
    puts.GetMeetnetCodes(otherWell, codes);
    EXPECT_EQ(codes, QStringList({"PMG", "DWB"}));
    // An unknown well is no error, but it does empty the list left by the previous call.
    puts.GetMeetnetCodes(-1, codes);
    EXPECT_TRUE(codes.isEmpty());
}

TEST_F(AddedOperationsTest, WellsAreFoundByCodeOwnerAndCoordinates) {
    OpenDemo();
    TdcPut list(&DB());
    list.SetOrderBy("PUTID");
    list.Open(omReplace);
    ASSERT_GT(list.Count(), 3);
    const TdciPut* put = list.Item(2);
    const int32_t byCode = list.LocateByPutCode(put->Code().toLower(), true);
    EXPECT_EQ(QString::compare(list.Item(byCode)->Code(), put->Code(), Qt::CaseInsensitive), 0);
    // Another well with the same code may come earlier in the list, so the hit may lie before
    // position 2 but not after it.
    EXPECT_LE(byCode, 2);
    EXPECT_EQ(list.LocateByPutCode("no such well", false), -1);
    EXPECT_EQ(ExceptionMessage([&] { list.LocateByPutCode("XX", true); }),
              "TdcPut.LocateByPutCode : Could not locate PutCode=XX");

    // The third argument is the start position. Starting at the well itself must return that well.
    EXPECT_EQ(list.LocateByPutCodePutEigenaarID(put->Code(), put->PutEigenaarID(), 2, true), 2);
    // Starting from the front may find an earlier well with the same code and owner, so the owner
    // is compared and not the position.
    const int32_t byOwner = list.LocateByPutCodePutEigenaarID(put->Code(), put->PutEigenaarID(), 0, true);
    EXPECT_EQ(list.Item(byOwner)->PutEigenaarID(), put->PutEigenaarID());
    EXPECT_EQ(
        ExceptionMessage([&] { list.LocateByPutCodePutEigenaarID(put->Code(), -5, 2, true); }),
        QStringLiteral("TdcPut.LocateByPutCodePutEigenaarID : Could not find PutCode=%1, PutEigenaarID=-5")
            .arg(put->Code()));

    // Wells may share coordinates, so the coordinates of the hit are compared instead of its
    // position.
    const int32_t byXY = list.LocateByXY(put->X_RD(), put->Y_RD(), true);
    EXPECT_EQ(list.Item(byXY)->X_RD(), put->X_RD());
    EXPECT_EQ(list.Item(byXY)->Y_RD(), put->Y_RD());
    EXPECT_EQ(ExceptionMessage([&] { list.LocateByXY(-1, -2, true); }),
              "TdcPut.LocateByXY : Could not find X_RD=-1, Y_RD=-2");
}

TEST_F(AddedOperationsTest, TubesMembershipsAndNetworksAreFoundByTheirKeys) {
    OpenDemo();
    TdcBuis tubes(&DB());
    tubes.SetOrderBy("BUISID");
    tubes.Open(omReplace);
    ASSERT_GT(tubes.Count(), 2);
    const TdciBuis* tube = tubes.Item(1);
    EXPECT_EQ(tubes.LocateByPutIDBuisNr(tube->PutID(), tube->BuisNr(), 1, true), 1);
    // A start of -1 is accepted as the front of the list and leads to the same tube.
    EXPECT_EQ(tubes.LocateByPutIDBuisNr(tube->PutID(), tube->BuisNr(), -1, true), 1);
    EXPECT_EQ(tubes.LocateByPutIDBuisNr(tube->PutID(), 999, 0, false), -1);
    EXPECT_EQ(ExceptionMessage([&] { tubes.LocateByPutIDBuisNr(-3, 999, 0, true); }),
              "TdcBuis.LocateByPutIDBuisNr : Could not locate PutID=-3, BuisNr=999");

    TdcPutxMeetnet memberships(&DB());
    memberships.Open(omReplace);
    ASSERT_TRUE(memberships.HasItems());
    // Taking the last membership makes the search pass over the rows before it.
    const TdciPutxMeetnet* membership = memberships.Item(memberships.Last());
    EXPECT_EQ(
        memberships
            .Item(memberships.LocateByPutIDMeetnetID(membership->PutID(), membership->MeetnetID(), true))
            ->PutxMeetnetID(),
        membership->PutxMeetnetID());
    EXPECT_EQ(ExceptionMessage([&] { memberships.LocateByPutIDMeetnetID(-1, -2, true); }),
              "TdcPutxMeetnet.LocateByPutIDMeetnetID : Could not find PutID=-1, MeetnetID=-2");

    TdcMeetnet networks(&DB());
    networks.Open(omReplace);
    EXPECT_EQ(networks.Item(networks.LocateByMeetnetCode("dwb", true))->MeetnetID(), 4);
    EXPECT_EQ(ExceptionMessage([&] { networks.LocateByMeetnetCode("NONE", true); }),
              "TdcMeetnet.LocateByMeetnetCode : Could not locate MeetnetCode=NONE");
    EXPECT_EQ(networks.HoortBijMeetnetID(5, true), 4);
    // A known network without a group gives the missing value even when errors are asked for.
    EXPECT_EQ(networks.HoortBijMeetnetID(1, true), MissingInt64);
    // An unknown network gives the same missing value when errors are off, so a caller can tell
    // the two cases apart only by passing true.
    EXPECT_EQ(networks.HoortBijMeetnetID(99999, false), MissingInt64);
    EXPECT_THROW(networks.HoortBijMeetnetID(99999, true), Exception);
}

} // namespace
