/*
 * Follows the tables through column definitions, record sets and editable lists. The
 * DefinitionsTest cases create the definition singletons themselves and use no database. The
 * EntityFamilyTest cases open the template or demo database, change items in a list and check with
 * SQL what reached the tables. An item is isInserted or isEdited until it is saved and then
 * becomes isBrowse, with its old values renewed. Refused saves and cancelled inserts are checked
 * as closely as successful ones.
 */
#include "SchemaTestSupport.h"

#include "Exception.h"
#include "MissingValues.h"
#include "TdcBuis_Meta.h"
#include "TdcMeetnet.h"
#include "TdcProductGroep.h"
#include "TdcPut.h"
#include "TdcStof.h"
#include "TdcStofRelatie.h"
#include "TrsStof.h"
#include "TrsdAnalyse.h"
#include "TrsdBuis_Meta.h"
#include "TrsdMonster.h"
#include "TrsdProductGroep.h"
#include "TrsdPut.h"

#include <gtest/gtest.h>

namespace {

class DefinitionsTest : public ::testing::Test {
protected:
    // Runs after every test, including those that created only some of these or destroyed their
    // own. A singleton left behind would make the next CreateSingleton throw.
    void TearDown() override {
        TrsdPut::DestroySingleton();
        TrsdBuis_Meta::DestroySingleton();
        TrsdProductGroep::DestroySingleton();
        TrsdMonster::DestroySingleton();
        TrsdAnalyse::DestroySingleton();
    }
};

TEST_F(DefinitionsTest, PutDefinesItsColumnsInTableOrderWithTheirTypes) {
    const TrsdPut& defs = TrsdPut::CreateSingleton(dtDBXFirebirdEmbedded);
    const QStringList names = {
        "PUTID",           "CODE",          "CODETNO", "PUTGROEP", "TYPEBRON",       "JAARINRICHTING",
        "DATUMINRICHTING", "PUTEIGENAARID", "X_RD",    "Y_RD",     "KWALITEITSCODE", "CREATIONDATE",
        "MODIFICATIONDATE"};
    const std::vector<TFieldType> types = {ftLargeint, ftString,   ftString,   ftString,  ftInteger,
                                           ftInteger,  ftDateTime, ftLargeint, ftInteger, ftInteger,
                                           ftInteger,  ftDateTime, ftDateTime};
    // Must stop the test on a difference, because the loop uses the same index for the names and
    // the types.
    ASSERT_EQ(defs.Count(), names.size());
    for (int i = 0; i < defs.Count(); ++i) {
        EXPECT_EQ(defs.GetFieldName(i), names[i]);
        EXPECT_EQ(defs.GetFieldType(i), types[static_cast<size_t>(i)]) << names[i].toStdString();
        EXPECT_EQ(defs.GetFieldOrigin(i), foPersistent);
        EXPECT_FALSE(defs.GetFieldIsExpression(i));
    }
    EXPECT_EQ(defs.BrowseFrom(), "PUT");
    EXPECT_EQ(defs.SaveFrom(), "PUT");
    EXPECT_EQ(defs.Where(), "");
    EXPECT_EQ(defs.GroupBy(), "");
    EXPECT_EQ(defs.NameID(), "PUTID");
    EXPECT_EQ(TrsdPut::NamePutID(false), "PUTID");
    // True puts the table name in front, for statements where the bare column name could be
    // ambiguous.
    EXPECT_EQ(TrsdPut::NamePutID(true), "PUT.PUTID");
    EXPECT_EQ(TrsdPut::NameCodeTNO(true), "PUT.CODETNO");
    EXPECT_EQ(TrsdPut::NameX_RD(false), "X_RD");
}

TEST_F(DefinitionsTest, EveryFamilyNamesItsIDColumn) {
    EXPECT_EQ(TrsdBuis_Meta::CreateSingleton(dtDBXFirebirdEmbedded).NameID(), "BUISID");
    // This table is identified by its text code and not by a number.
    EXPECT_EQ(TrsdProductGroep::CreateSingleton(dtDBXFirebirdEmbedded).NameID(), "PRODUCTGROEPCODE");
    EXPECT_EQ(TrsdMonster::CreateSingleton(dtDBXFirebirdEmbedded).Count(), 7);
    EXPECT_EQ(TrsdAnalyse::CreateSingleton(dtDBXFirebirdEmbedded).Count(), 4);
    EXPECT_EQ(TrsdMonster::NameMonsterNr(true), "MONSTER.MONSTERNR");
    EXPECT_EQ(TrsdAnalyse::NameAnalyseTimeStamp(false), "ANALYSETIMESTAMP");
    EXPECT_EQ(TrsdBuis_Meta::NameGWTT_P95_YR(true), "BUIS_META.GWTT_P95_YR");
}

TEST_F(DefinitionsTest, DefinitionsFollowTheSingletonRules) {
    // The three rules in order: getting before creating throws, creating twice throws, and
    // destroying makes Created false again.
    EXPECT_EQ(ExceptionMessage([] { TrsdPut::GetSingleton(); }),
              "Error: Object not created, use TrsdPut.CreateSingleton.");
    TrsdPut::CreateSingleton(dtDBXFirebirdEmbedded);
    EXPECT_EQ(ExceptionMessage([] { TrsdPut::CreateSingleton(dtDBXFirebirdEmbedded); }),
              "Error: Object already created, use TrsdPut.GetSingleton.");
    TrsdPut::DestroySingleton();
    EXPECT_FALSE(TrsdPut::Created());
}

using EntityFamilyTest = SchemaDbTest;

TEST_F(EntityFamilyTest, RecordSetReadsTypedValuesNullsAndWidths) {
    OpenTemplate();
    TrsStof rs(&DB(), {"*"});
    rs.AddFilter("STOFID=%d", {1});
    rs.Open();
    // Asserted first, because the values below are those of the current row.
    ASSERT_EQ(rs.rsStatus(), rssActiveNotEmpty);
    EXPECT_EQ(rs.ValStofID(), 1);
    EXPECT_EQ(rs.ValNaamNL(), "1,2,4-triazool");
    EXPECT_EQ(rs.ValNaamUK(), "1,2,4-triazole");
    EXPECT_EQ(rs.ValCASNr(), "288-88-0");
    EXPECT_EQ(rs.ValProductGroepCode(), "");
    // A missing date has its own marker value, which is recognised with IsMissingDateTime.
    EXPECT_TRUE(IsMissingDateTime(rs.ValTOELATINGBEGINDATUM2()));
    EXPECT_EQ(rs.ValTOELATINGGEWASBESCHERMING(), "N");
    // Sizes are column widths, not lengths of the current value: the name read above has 14
    // characters, its column holds 150.
    EXPECT_EQ(rs.SizeNaamNL(), 150);
    EXPECT_EQ(rs.SizeCASNr(), 20);
    EXPECT_EQ(rs.SizeTOELATINGBIOCIDE(), 1);
    rs.Close();
}

TEST_F(EntityFamilyTest, NewPutTakesAFreshIDAndEmptyValues) {
    OpenTemplate();
    // Read before the inserts, as these move the counter.
    const int64_t highest = CountOf("SELECT HIGHESTID FROM SYSTABLES WHERE TABLENAME = 'PUT'");
    TdcPut list(&DB());
    list.Open(omEmpty);
    const int32_t first = list.Insert();
    const int32_t second = list.Insert();
    const TdciPut* put = list.Item(first);
    EXPECT_EQ(put->ItemState(), isInserted);
    EXPECT_EQ(put->PutID(), highest + 1);
    EXPECT_EQ(list.Item(second)->PutID(), put->PutID() + 1);
    // The counter in the database has already moved by two while both wells are still unsaved, so
    // IDs are handed out at Insert and not at SaveAll.
    EXPECT_EQ(CountOf("SELECT HIGHESTID FROM SYSTABLES WHERE TABLENAME = 'PUT'"), list.Item(second)->PutID());
    EXPECT_EQ(put->ItemID(), QString::number(put->PutID()));
    EXPECT_EQ(put->Code(), "");
    EXPECT_EQ(put->CodeOld(), "");
    // Each type has its own missing value: one for integers, one for 64-bit IDs and one for
    // doubles, which is also used for this date.
    EXPECT_EQ(put->TypeBron(), MissingInteger);
    EXPECT_EQ(put->PutEigenaarID(), MissingInt64);
    EXPECT_TRUE(IsMissingDouble(put->DatumInrichting()));
    list.CancelChanges();
}

TEST_F(EntityFamilyTest, TooLongTextIsRefusedBeforeAnythingIsWritten) {
    OpenTemplate();
    TdcPut list(&DB());
    list.Open(omEmpty);
    ASSERT_EQ(list.CodeSize(), 50);
    TdciPut* put = list.Item(list.Insert());
    // One character more than the 50 the column holds.
    put->SetCode(QString(51, QLatin1Char('x')));
    put->SetTypeBron(1);
    try {
        list.SaveAll();
        FAIL() << "no exception";
    } catch (const EDACPermissionError& e) {
        EXPECT_EQ(e.Message(), "Code cannot exceed 50 characters");
    }
    // The check comes before the insert, so the table is still empty. The item stays isInserted
    // and can be corrected and saved again, as happens next.
    EXPECT_EQ(CountOf("SELECT COUNT(*) FROM PUT"), 0);
    EXPECT_EQ(put->ItemState(), isInserted);

    // Exactly 50 characters are accepted: the limit itself is allowed.
    put->SetCode(QString(50, QLatin1Char('x')));
    put->SetX_RD(155000);
    EXPECT_TRUE(list.SaveAll());
    EXPECT_EQ(put->ItemState(), isBrowse);
    const int64_t id = put->PutID();
    list.Close();

    // Reading the row back through a new Open shows what the database holds, not what the item
    // remembered.
    list.SetFilter("PUTID=%d", {id});
    list.Open(omReplace);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0)->Code(), QString(50, QLatin1Char('x')));
    EXPECT_EQ(list.Item(0)->TypeBron(), 1);
    EXPECT_EQ(list.Item(0)->X_RD(), 155000);
    // Never set before saving, so it comes back as the missing value and not as 0.
    EXPECT_EQ(list.Item(0)->Y_RD(), MissingInteger);
    EXPECT_EQ(list.Item(0)->ItemState(), isBrowse);
    list.Close();
    // Our own connection is closed before a separate isql run opens the same file.
    DB().Disconnect();
    EXPECT_TRUE(RunIsql(DBPath(), "SELECT TYPEBRON, X_RD FROM PUT;").contains("155000"));
}

TEST_F(EntityFamilyTest, EveryTextColumnHasItsOwnWidthMessage) {
    OpenTemplate();
    TdcStof list(&DB());
    list.Open(omEmpty);
    TdciStof* stof = list.Item(list.Insert());
    // Two characters in a column of one. The message names the item's property, so the user can
    // see which text is too long.
    stof->SetTOELATINGBIOCIDE("YN");
    EXPECT_EQ(ExceptionMessage([&] { list.SaveAll(); }), "TOELATINGBIOCIDE cannot exceed 1 characters");
    // Put right first, otherwise the next save would stop at this column again.
    stof->SetTOELATINGBIOCIDE("Y");
    stof->SetOpmerkingUK(QString(256, QLatin1Char('o')));
    EXPECT_EQ(ExceptionMessage([&] { list.SaveAll(); }), "OpmerkingUK cannot exceed 255 characters");
    list.CancelChanges();
}

TEST_F(EntityFamilyTest, EditedItemReturnsToBrowseWhenItsValuesAreRestored) {
    OpenDemo();
    TdcPut list(&DB());
    list.SetOrderBy("PUTID");
    list.Open(omReplace);
    ASSERT_GT(list.Count(), 2);
    TdciPut* put = list.Item(1);
    const QString code = put->Code();
    // Assigning the value it already has is no edit.
    put->SetCode(code);
    EXPECT_EQ(put->ItemState(), isBrowse);
    put->SetCode(QStringLiteral("EDITED"));
    EXPECT_EQ(put->ItemState(), isEdited);
    EXPECT_EQ(put->CodeOld(), code);
    // Restoring the old value undoes the edited state, so the state depends on the difference from
    // the old values and not on whether a setter was called.
    put->SetCode(code);
    EXPECT_EQ(put->ItemState(), isBrowse);

    put->SetCode(QStringLiteral("EDITED"));
    put->SetKwaliteitsCode(7);
    // Saves just the item at position 1. After that the saved text counts as the old value, so
    // CodeOld gives EDITED.
    EXPECT_TRUE(list.Save(1));
    EXPECT_EQ(put->ItemState(), isBrowse);
    EXPECT_EQ(put->CodeOld(), "EDITED");
    EXPECT_EQ(CountOf(QStringLiteral("SELECT COUNT(*) FROM PUT WHERE CODE = 'EDITED' AND KWALITEITSCODE = 7 "
                                     "AND PUTID = %1")
                          .arg(put->PutID())),
              1);
}

TEST_F(EntityFamilyTest, EmptyOpenReadsWidthsButNoItemsAndCloseForgetsThem) {
    OpenDemo();
    TdcMeetnet list(&DB());
    // Opening empty still asks the database for the column widths, which lets a caller limit input
    // without loading any rows.
    list.Open(omEmpty);
    EXPECT_TRUE(list.IsOpen());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.NaamSize(), 100);
    EXPECT_EQ(list.MeetnetCodeSize(), 50);
    list.Close();
    // A width of -1 means unknown: the widths are valid only while the list is open.
    EXPECT_EQ(list.NaamSize(), -1);
    EXPECT_EQ(list.MeetnetCodeSize(), -1);
}

TEST_F(EntityFamilyTest, OpenAppliesFiltersWhereClauseAndOrdering) {
    OpenTemplate();
    TdcMeetnet list(&DB());
    // The filter and the extra clause both apply: group 4 and an ID below 9. In descending order
    // that leaves 8, 7, 6 and 5.
    list.SetFilter("HOORTBIJID=%d", {4});
    list.AddWhereClause("MEETNETID < 9");
    list.SetOrderBy("MEETNETID DESC");
    list.Open(omReplace);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(0)->MeetnetID(), 8);
    EXPECT_EQ(list.Item(3)->MeetnetID(), 5);
    EXPECT_EQ(list.Item(0)->HoortBijID(), 4);

    list.SetFilter("HOORTBIJID=%d", {-1});
    // The new filter matches nothing and omAdd keeps the items already loaded, so the count stays
    // 4.
    list.Open(omAdd);
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(EntityFamilyTest, NewTubeMetadataTakesTheListsTube) {
    OpenDemo();
    TdcBuis_Meta list(&DB());
    list.Open(omEmpty);
    EXPECT_FALSE(list.BuisIDSet());
    // Asking for a default that was not set is an error, whereas inserting without one is allowed
    // and gives the missing value.
    EXPECT_EQ(ExceptionMessage([&] { list.BuisID(); }), "TdcBuis_Meta.BuisID : Default value not set");
    EXPECT_EQ(list.Item(list.Insert())->BuisID(), MissingInt64);
    list.CancelChanges();

    const int64_t buisID = CountOf("SELECT MAX(BUISID) FROM BUIS");
    // Metadata is identified by its tube, so a row that already exists for this tube has to make
    // way for the new one.
    DB().ExecuteDirect(QStringLiteral("DELETE FROM BUIS_META WHERE BUISID = %1").arg(buisID));
    // From here on Insert copies this tube into new items, which also gives them their ID.
    list.SetBuisID(buisID);
    EXPECT_TRUE(list.BuisIDSet());
    TdciBuis_Meta* meta = list.Item(list.Insert());
    EXPECT_EQ(meta->BuisID(), buisID);
    EXPECT_EQ(meta->ItemID(), QString::number(buisID));
    meta->SetPAST_PERC(12.5);
    meta->SetGWTT_P50_YR(30.0);
    EXPECT_TRUE(list.SaveAll());

    // A second list is used so that the values come from the table. Both 12.5 and 30.0 are exact
    // in binary, so they can be compared for equality.
    TdcBuis_Meta reread(&DB());
    reread.SetFilter("BUISID=%d", {buisID});
    reread.Open(omReplace);
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Item(0)->PAST_PERC(), 12.5);
    EXPECT_EQ(reread.Item(0)->GWTT_P50_YR(), 30.0);
    EXPECT_TRUE(IsMissingDouble(reread.Item(0)->MAIZ_PERC()));
}

TEST_F(EntityFamilyTest, ProductGroupIsIdentifiedByItsCode) {
    OpenTemplate();
    TdcProductGroep list(&DB());
    list.SetOrderBy("PRODUCTGROEPCODE");
    list.Open(omReplace);
    ASSERT_GT(list.Count(), 0);
    EXPECT_EQ(list.Item(0)->ItemID(), "A");
    EXPECT_EQ(list.Item(0)->ItemIDDataType(), ftString);
    // A text ID has to be quoted before it can go into a statement.
    EXPECT_EQ(list.Item(0)->PrepareItemIDForDB(), "'A'");
    EXPECT_EQ(list.LocateByItemID(0, QStringLiteral("B"), true), 1);

    TdciProductGroep* group = list.Item(list.Insert());
    // No code is generated for a new group: its ID is empty until one is given.
    EXPECT_EQ(group->ItemID(), "");
    group->SetProductGroepCode(QString(11, QLatin1Char('Z')));
    // Validate can be called without saving; 11 characters are one too many.
    EXPECT_EQ(ExceptionMessage([&] { group->Validate(true); }),
              "ProductGroepCode cannot exceed 10 characters");
    // Drops the group with the overlong code, which would otherwise make the SaveAll below fail.
    list.CancelChanges();

    list.Item(0)->SetOmschrijvingUK(QStringLiteral("Mites"));
    EXPECT_TRUE(list.SaveAll());
    EXPECT_EQ(CountOf("SELECT COUNT(*) FROM PRODUCTGROEP WHERE PRODUCTGROEPCODE = 'A' AND OMSCHRIJVINGUK = "
                      "'Mites'"),
              1);
}

TEST_F(EntityFamilyTest, NewProductGroupIsSavedAndDeletedUnderItsCode) {
    OpenTemplate();
    TdcProductGroep list(&DB());
    list.Open(omReplace);
    const int32_t count = list.Count();
    const int32_t position = list.Insert();
    TdciProductGroep* group = list.Item(position);
    // The quote in the code tests the escaping: X' must appear in SQL as 'X'''.
    group->SetProductGroepCode(QStringLiteral("X'"));
    group->SetOmschrijvingNL(QStringLiteral("proef"));
    // The code is set twice, once as a column value and once as the identity of the item, under
    // which it is deleted below.
    group->ItemIDOverride(QStringLiteral("X'"));
    EXPECT_TRUE(list.SaveAll());
    EXPECT_EQ(CountOf("SELECT COUNT(*) FROM PRODUCTGROEP WHERE PRODUCTGROEPCODE = 'X''' AND OMSCHRIJVINGNL = "
                      "'proef'"),
              1);
    // With true the row is gone from the table at once, without a SaveAll.
    list.Delete(position, true);
    EXPECT_EQ(list.Count(), count);
    EXPECT_EQ(CountOf("SELECT COUNT(*) FROM PRODUCTGROEP WHERE PRODUCTGROEPCODE = 'X'''"), 0);
}

TEST_F(EntityFamilyTest, DeletedRelationIsRemovedBySaveAll) {
    OpenTemplate();
    const int64_t before = CountOf("SELECT COUNT(*) FROM STOFRELATIE");
    TdcStofRelatie list(&DB());
    list.Open(omReplace);
    // Taken before the deletion, to check afterwards that this very row has gone.
    const int64_t id = list.Item(0)->StofRelatieID();
    // With false the deletion is pending: IsModified reports it and SaveAll carries it out.
    list.Delete(0, false);
    EXPECT_TRUE(list.IsModified());
    EXPECT_TRUE(list.SaveAll());
    EXPECT_EQ(CountOf("SELECT COUNT(*) FROM STOFRELATIE"), before - 1);
    EXPECT_EQ(CountOf(QStringLiteral("SELECT COUNT(*) FROM STOFRELATIE WHERE STOFRELATIEID = %1").arg(id)),
              0);
}

TEST_F(EntityFamilyTest, CopyItemMakesANewItemWithTheSameValues) {
    OpenTemplate();
    TdcStof source(&DB());
    source.SetFilter("STOFID=%d", {3});
    source.Open(omReplace);
    TdcStof target(&DB());
    target.Open(omEmpty);
    int32_t position = -1;
    // The position is an output: it receives the index of the copy in the target list, here 0
    // because that list was empty.
    const TdciStof* copy = source.Item(0)->CopyItem(&target, position);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(copy, target.Item(0));
    EXPECT_EQ(copy->ItemState(), isInserted);
    // All values are copied except the ID, since the copy is a new record beside the original.
    EXPECT_NE(copy->StofID(), 3);
    EXPECT_EQ(copy->NaamNL(), source.Item(0)->NaamNL());
    EXPECT_EQ(copy->ProductGroepCode(), "G");
    EXPECT_EQ(copy->TOELATINGEINDDATUM2(), source.Item(0)->TOELATINGEINDDATUM2());
    EXPECT_EQ(ExceptionMessage([&] { source.Item(0)->CopyItem(nullptr, position); }),
              "TdciStof.CopyItem : Target list not assigned");
    target.CancelChanges();
}

TEST_F(EntityFamilyTest, LockedListRefusesEdits) {
    OpenTemplate();
    TdcStofRelatie list(&DB());
    list.Open(omReplace);
    list.SetObjectListLocked(true);
    TdciStofRelatie* relation = list.Item(0);
    // With false the answer is returned, so a caller can ask without having to catch an exception.
    EXPECT_FALSE(relation->CanEdit(false));
    EXPECT_THROW(relation->SetStofRelatieTypeCode(QStringLiteral("X")), EDACPermissionError);
    // The refused setter must leave the value as it was.
    EXPECT_EQ(relation->StofRelatieTypeCode(), relation->StofRelatieTypeCodeOld());
    // Assigning the current value is accepted even in a locked list, because it changes nothing.
    relation->SetStofRelatieTypeCode(relation->StofRelatieTypeCode());
    EXPECT_EQ(relation->ItemState(), isBrowse);
}

} // namespace
