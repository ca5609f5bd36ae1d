/*
 * Provides a complete small entity over one table for the list and item tests. The list opens a
 * record set, builds an item from each row and keeps the width of the code column; the item holds
 * its values twice, and the difference between old and new decides its state and what is handed to
 * the saver. New items draw their ID through the list, and the width flows back from the list when
 * an item is validated or saved. A fixture creates the database and offers direct SQL for rows and
 * counts, past the list under test.
 */
#pragma once

#include "DbTestSupport.h"
#include "Format.h"
#include "MissingValues.h"
#include "TDACDatabase.h"
#include "TDACDatabaseClass.h"
#include "TDACRecordSet.h"
#include "TDACRecordSetDefs.h"
#include "TDACSaver.h"

#include <memory>

// A small well table and an entity pair over it written the way the generated entity classes are: an
// old and a new value per column, setters that check and then determine the state.
inline const QStringList TestPutSchema = {
    "CREATE TABLE PUT (PUTID BIGINT NOT NULL PRIMARY KEY, CODE VARCHAR(10), TYPEBRON INTEGER, "
    "X_RD DOUBLE PRECISION, DATUM TIMESTAMP)"};

// Describes the columns and the table to read from and save to. The names in mixed case match the
// upper-case columns, as Firebird folds unquoted names to upper case.
class TrsdTestPut5 : public TDACRecordSetDefs {
public:
    TrsdTestPut5() : TDACRecordSetDefs(QStringLiteral("TrsdTestPut5")) {
        AddNormalField("PutID", ftLargeint, foPersistent);
        AddNormalField("Code", ftString, foPersistent);
        AddNormalField("TypeBron", ftInteger, foPersistent);
        AddNormalField("X_RD", ftFloat, foPersistent);
        AddNormalField("Datum", ftDateTime, foPersistent);
    }
    static const TDACRecordSetDefs& GetSingleton() {
        // Built on the first call and shared from then on; it is const, so record sets cannot
        // affect each other through it.
        static const TrsdTestPut5 definitions;
        return definitions;
    }
    QString BrowseFrom() const override { return QStringLiteral("PUT"); }
    QString SaveFrom() const override { return QStringLiteral("PUT"); }
    QString Where() const override { return QString(); }
    QString GroupBy() const override { return QString(); }
    QString NameID() const override { return QStringLiteral("PUTID"); }
};

class TrsTestPut : public TDACRecordSet {
public:
    TrsTestPut(TDACDatabase* aDB, const QStringList& aFieldList)
        : TDACRecordSet(QStringLiteral("TrsTestPut"), aDB, aFieldList, false, &DefinitionsOf<TrsdTestPut5>) {}
};

class TdcTestPut;

// An item over one row. Getters check the state first, so reading a deleted item throws. A further
// column needs a place in the constructor from a row, in _CopyValues, _IsUnchanged and
// _AddSaveValues; forgetting one of them loses changes without an error.
class TdciTestPut : public TDACDatabaseClassItem {
public:
    // From the current row of aRow, or new (aRow empty) with an ID from the owner.
    TdciTestPut(TdcTestPut* aOwner, const TrsTestPut* aRow);
    // A free item in the given state, for tests of the state machine alone.
    explicit TdciTestPut(TDACItemState aState, const QString& aItemID = QStringLiteral("7"),
                         TFieldType aIDType = ftLargeint)
        : TDACDatabaseClassItem(QStringLiteral("TdciTestPut"), nullptr, QStringLiteral("PUT"),
                                QStringLiteral("PUTID"), aIDType, true) {
        SetItemID(aItemID);
        // From isUnknown only isBrowse and isInserted can be reached, so an edited or deleted item
        // passes through isBrowse first. For isUnknown nothing is called, because even a change
        // from isUnknown to itself is refused.
        if (aState != isUnknown)
            ChangeItemState(aState == isEdited || aState == isDeleted ? isBrowse : aState);
        if (aState == isEdited || aState == isDeleted)
            ChangeItemState(aState);
    }

    // Reads without a state check, unlike the other getters, so the ID is available for a deleted
    // item too.
    int64_t PutID() const { return FPutID; }
    QString Code() const {
        CheckItemStateForRead();
        return FCodeNew;
    }
    QString CodeOld() const {
        CheckItemStateForRead();
        return FCodeOld;
    }
    void SetCode(const QString& aValue) {
        // An equal value returns before CanEdit, so setting the current value is accepted even
        // when the item is locked or deleted. A null and an empty string count as equal here.
        if (aValue == FCodeNew)
            return;
        // Throws when editing is refused, and therefore stands before the assignment. The state is
        // determined last because it compares the values just stored.
        CanEdit(true);
        FCodeNew = aValue;
        DetermineItemState();
    }
    int32_t TypeBron() const {
        CheckItemStateForRead();
        return FTypeBronNew;
    }
    void SetTypeBron(int32_t aValue) {
        if (aValue == FTypeBronNew)
            return;
        CanEdit(true);
        FTypeBronNew = aValue;
        DetermineItemState();
    }
    double X_RD() const {
        CheckItemStateForRead();
        return FX_RDNew;
    }
    void SetX_RD(double aValue) {
        // Compared exactly, so a difference in the last digit already counts as a change.
        if (aValue == FX_RDNew)
            return;
        CanEdit(true);
        FX_RDNew = aValue;
        DetermineItemState();
    }

    void SetDatum(TDateTime aValue) {
        if (aValue == FDatumNew)
            return;
        CanEdit(true);
        FDatumNew = aValue;
        DetermineItemState();
    }

    // Exposes the protected state change to the tests.
    void ChangeState(TDACItemState aState) { ChangeItemState(aState); }
    void Determine() { DetermineItemState(); }

protected:
    // With true the old values overwrite the new ones, as after loading or when cancelling; with
    // false the current values become the base for later comparisons.
    void _CopyValues(bool aNewFromOld) override {
        if (aNewFromOld) {
            FCodeNew = FCodeOld;
            FTypeBronNew = FTypeBronOld;
            FX_RDNew = FX_RDOld;
            FDatumNew = FDatumOld;
        } else {
            FCodeOld = FCodeNew;
            FTypeBronOld = FTypeBronNew;
            FX_RDOld = FX_RDNew;
            FDatumOld = FDatumNew;
        }
    }
    void _AddSaveValues(TDACSaver* aSaver) override;
    bool _IsUnchanged() const override {
        return FCodeNew == FCodeOld && FTypeBronNew == FTypeBronOld && FX_RDNew == FX_RDOld &&
               FDatumNew == FDatumOld;
    }
    void _Validate() override;

private:
    // Set only by the constructor that takes an owner. A free item keeps the missing value here,
    // although its ItemID holds text such as "7".
    int64_t FPutID = MissingInt64;
    QString FCodeOld, FCodeNew;
    int32_t FTypeBronOld = MissingInteger, FTypeBronNew = MissingInteger;
    double FX_RDOld = MissingDouble, FX_RDNew = MissingDouble;
    TDateTime FDatumOld = MissingDateTime, FDatumNew = MissingDateTime;
};

class TdcTestPut : public TDACDatabaseClass {
public:
    explicit TdcTestPut(TDACDatabase* aDB) : TDACDatabaseClass(QStringLiteral("TdcTestPut"), aDB) {}

    int32_t CodeSize() const { return FCodeSize; }

    // The pattern of the generated lists: one record set over all columns, the widths read in every mode.
    void Open(TOpenMode aOpenMode) override {
        // The base class goes first: it deals with the items already present according to the
        // mode, and the rows read below are appended to what is left.
        TDACDatabaseClass::Open(aOpenMode);
        TrsTestPut rs(DB(), {"*"});
        if (aOpenMode != omEmpty)
            ApplyFilterAndOrder(rs);
        // Runs for omEmpty as well, since the width comes from the open record set; the rows are
        // then left unread.
        rs.Open();
        FCodeSize = rs.Size("CODE");
        if (aOpenMode != omEmpty)
            for (; !rs.Eof(); rs.Next())
                AppendItem(std::make_unique<TdciTestPut>(this, &rs));
        rs.Close();
    }
    void Close() override {
        // Throws when changes are pending, in which case the width below stays valid for the list
        // that is still open.
        TDACDatabaseClass::Close();
        FCodeSize = -1;
    }

    int32_t Insert() override {
        // Comes before the item is built, so that a refusal thrown here does not use up an ID.
        TDACDatabaseClass::Insert();
        return AppendItem(std::make_unique<TdciTestPut>(this, nullptr));
    }

    TdciTestPut* Item(int32_t aIndex) const {
        // The cast holds because this class appends nothing but TdciTestPut. A null slot passes
        // through as null.
        return static_cast<TdciTestPut*>(TDACDatabaseClass::Item(aIndex));
    }

private:
    // -1 while the list is closed.
    int32_t FCodeSize = -1;
};

inline TdciTestPut::TdciTestPut(TdcTestPut* aOwner, const TrsTestPut* aRow)
    : TDACDatabaseClassItem(QStringLiteral("TdciTestPut"), aOwner, QStringLiteral("PUT"),
                            QStringLiteral("PUTID"), ftLargeint, true) {
    // A row fills the old values and leads to isBrowse; without one the columns keep their missing
    // values and the item becomes isInserted. The owner must not be null in that second case,
    // because it supplies the ID.
    if (aRow != nullptr) {
        FPutID = aRow->ValInt64("PUTID");
        FCodeOld = aRow->ValString("CODE");
        FTypeBronOld = aRow->ValInteger("TYPEBRON");
        FX_RDOld = aRow->ValDouble("X_RD");
        FDatumOld = aRow->ValDateTime("DATUM");
        ChangeItemState(isBrowse);
    } else {
        FPutID = aOwner->GetNewID(QStringLiteral("PUT"), QStringLiteral("PUTID"));
        ChangeItemState(isInserted);
    }
    SetItemID(QString::number(FPutID));
    // Starts new equal to old, so a freshly loaded item counts as unchanged.
    _CopyValues(true);
}

inline void TdciTestPut::_AddSaveValues(TDACSaver* aSaver) {
    TDACDatabaseClassItem::_AddSaveValues(aSaver);
    // Passes old and new values together with the width held by the list. This needs an owner, so
    // a free item cannot be saved this way.
    aSaver->AddValueAsString(QStringLiteral("CODE"), static_cast<const TdcTestPut*>(dcOwner())->CodeSize(),
                             FCodeOld, FCodeNew);
    aSaver->AddValueAsInteger(QStringLiteral("TYPEBRON"), FTypeBronOld, FTypeBronNew);
    aSaver->AddValueAsDouble(QStringLiteral("X_RD"), FX_RDOld, FX_RDNew);
    aSaver->AddValueAsDateTime(QStringLiteral("DATUM"), FDatumOld, FDatumNew);
}

inline void TdciTestPut::_Validate() {
    TDACDatabaseClassItem::_Validate();
    // A free item has no list to ask and uses the width from the schema. Ten characters pass,
    // eleven throw.
    const int32_t size = dcOwner() ? static_cast<const TdcTestPut*>(dcOwner())->CodeSize() : 10;
    if (FCodeNew.size() > size)
        throw EDACPermissionError(Format("Code cannot exceed %d characters", {size}));
}

// A fresh database with the well table, connected through the access layer.
class TDACListTest : public DbTempDirTest {
protected:
    void SetUp() override {
        FDB = ConnectDatabase(CreateDatabase(QStringLiteral("lists.fdb"), TestPutSchema),
                              dtDBXFirebirdEmbedded);
    }
    // Rows with IDs aFirst.. and codes "P<ID>".
    void AddPutRows(int aFirst, int aCount) {
        // AddPutRows(101, 5) writes 101 to 105. The IDs do not go through GetNewID, so its counter
        // knows nothing of them.
        for (int id = aFirst; id < aFirst + aCount; ++id)
            FDB->ExecuteDirect(
                Format("INSERT INTO PUT (PUTID, CODE, TYPEBRON) VALUES (%d, 'P%d', 0)", {id, id}));
    }
    // An empty condition counts the whole table.
    int64_t RowCount(const QString& aWhere = QString()) {
        return FDB->SingleValueFetch(QStringLiteral("COUNT(*)"), QStringLiteral("PUT"), aWhere).toLongLong();
    }
    std::unique_ptr<TDACDatabase> FDB;
};
