/*
 * Loads measurement or well records from the data source into one flat array. A query first makes
 * sure that the network table is present, then reads the rows and gives each record a view into
 * that table. Records and table therefore have to stay together, which is why they are handed over
 * as a pair. The caller optionally sets a substance, runs the query, and then reads the records
 * one by one or takes them all. Progress is reported along the way and cleared when the load ends,
 * also by an exception.
 */
#include "TMeetWaarden.h"

#include "AnalysisTexts.h"
#include "DateTimeUtils.h"
#include "Exception.h"
#include "Format.h"
#include "TAnalysisDataSource.h"
#include "TProgressEvents.h"

#include <limits>

namespace {

// Clears the progress on every path, so a failed load leaves no bar behind.
class TProgressGuard {
public:
    explicit TProgressGuard(int32_t aCount) {
        TProgressEvents::IncMaxPosition(aCount);
        TProgressEvents::ProgressStart();
    }
    ~TProgressGuard() { TProgressEvents::ProgressClear(); }
    TProgressGuard(const TProgressGuard&) = delete;
    TProgressGuard& operator=(const TProgressGuard&) = delete;
};

// Advances the bar towards an expected count that may be stale: it never goes past its maximum while
// rows keep coming, and Finish puts it at the maximum when fewer rows came than expected.
class TClampedProgress {
public:
    explicit TClampedProgress(int32_t aExpected) : FExpected(aExpected) {}
    void Step() {
        // With 3 expected and 5 rows the bar takes 3 steps and then rests; with 5 expected and 3
        // rows Finish makes up the difference.
        if (FDone < FExpected) {
            ++FDone;
            TProgressEvents::Progress();
        }
    }
    void Finish() {
        if (FDone < FExpected)
            TProgressEvents::SetPosition(TProgressEvents::MaxPosition());
    }

private:
    int32_t FExpected;
    int32_t FDone = 0;
};

// Checks the range before narrowing, because a plain cast would turn an oversized database number
// into a different, plausible one.
int32_t ToInt32(int64_t aValue) {
    if (aValue < std::numeric_limits<int32_t>::min() || aValue > std::numeric_limits<int32_t>::max())
        throw Exception(QStringLiteral("Range check error"));
    return static_cast<int32_t>(aValue);
}

int32_t IntegerOrMissing(const TAnalysisRowSource& aRows, int32_t aColumn) {
    return aRows.IsNull(aColumn) ? MissingInteger : ToInt32(aRows.AsInt64(aColumn));
}

double DoubleOrMissing(const TAnalysisRowSource& aRows, int32_t aColumn) {
    return aRows.IsNull(aColumn) ? MissingDouble : aRows.AsDouble(aColumn);
}

} // namespace

// The source is kept as a bare pointer and used again by each query, so it has to outlive the
// loader.
TMeetWaarden::TMeetWaarden(TAnalysisDataSource* aDB) : FDBNotOwned(aDB) {
    Assert(aDB != nullptr, Format("%s.%s : %s", {ClassName, "Create", "aDB not assigned"}));
    Assert(aDB->Connected(), Format("%s.%s : %s", {ClassName, "Create", "aDB not connected"}));
}

void TMeetWaarden::ClearSelections() {
    // Assigning a new vector releases the memory, which clear() would keep, and gives a moved-from
    // vector a known state again.
    FAMeetWaarde = T1DMeetWaardes();
    FMeetnetIDs.reset();
    FQueryOpened = false;
    FStofIDSelectionSet = false;
}

// Records already held stay, but Count and Item refuse to answer until the next Query.
void TMeetWaarden::SetStofSelection(int64_t aStofID) {
    FStofIDSelection = aStofID;
    FStofIDSelectionSet = true;
    FQueryOpened = false;
}

void TMeetWaarden::Query() {
    // Reset first, so that a load ending in an exception leaves Count and Item raising an error
    // instead of reporting a partial result.
    FQueryOpened = false;
    if (FStofIDSelectionSet)
        QueryMeetwaarden();
    else
        QueryPutten();
    FQueryOpened = true;
}

int32_t TMeetWaarden::Count() const {
    if (!FQueryOpened)
        throw Exception(AnalysisError(ClassName, "Count", {ClassName, "Count", "NotQueryOpened"}));
    return static_cast<int32_t>(FAMeetWaarde.size());
}

// Returns a copy, but its network view still points into the shared table and is valid only while
// someone holds that table.
TMeetWaarde TMeetWaarden::Item(int32_t aIndex) const {
    if (!FQueryOpened)
        throw Exception(AnalysisError(ClassName, "Item", {ClassName, "Item", "NotQueryOpened"}));
    if (aIndex < 0 || aIndex >= static_cast<int32_t>(FAMeetWaarde.size()))
        throw Exception(AnalysisError(ClassName, "Item", {ClassName, "Item", "IndexNotInRange"}));
    return FAMeetWaarde[static_cast<size_t>(aIndex)];
}

TLoadedMeetWaarden TMeetWaarden::TakeRecords() {
    TLoadedMeetWaarden result{std::move(FAMeetWaarde), std::move(FMeetnetIDs)};
    // This also forgets the substance: without a new SetStofSelection the next Query loads the
    // wells.
    ClearSelections();
    return result;
}

// These names have to match the select list in MeetwaardenSQL, in number and order. The list is
// built once, at the first call.
const QStringList& TMeetWaarden::MeetwaardenColumns() {
    static const QStringList columns = {"PUTID",
                                        "X_RD",
                                        "Y_RD",
                                        "TYPEBRON",
                                        "BUISID",
                                        "FILTERDIEPTEBOVENM",
                                        "FILTERDIEPTEONDERM",
                                        "MONSTERID",
                                        "MONSTERJAAR",
                                        "CONCENTRATIE",
                                        "CONCENTRATIECODE",
                                        "MONSTERDATUM"};
    return columns;
}

// The arguments fill the placeholders strictly by position: twelve table and column pairs, five
// tables, four join conditions, then the substance filter. The joins run from PUT through BUIS,
// MONSTER and ANALYSE to MEETWAARDE and are inner joins, so a well without values for the
// substance yields no row. Adding a column means changing the format text, this list and
// MeetwaardenColumns together.
QString TMeetWaarden::MeetwaardenSQL(int64_t aStofID) {
    return Format("SELECT %s.%s,%s.%s,%s.%s,%s.%s,%s.%s,%s.%s,%s.%s,%s.%s,%s.%s,%s.%s,%s.%s,%s.%s "
                  "FROM %s, %s, %s, %s, %s "
                  "WHERE %s.%s=%s.%s AND %s.%s=%s.%s AND %s.%s=%s.%s AND %s.%s=%s.%s AND %s=%d",
                  {"PUT",
                   "PUTID",
                   "PUT",
                   "X_RD",
                   "PUT",
                   "Y_RD",
                   "PUT",
                   "TYPEBRON",
                   "BUIS",
                   "BUISID",
                   "BUIS",
                   "FILTERDIEPTEBOVENM",
                   "BUIS",
                   "FILTERDIEPTEONDERM",
                   "MONSTER",
                   "MONSTERID",
                   "MONSTER",
                   "MONSTERJAAR",
                   "MEETWAARDE",
                   "CONCENTRATIE",
                   "MEETWAARDE",
                   "CONCENTRATIECODE",
                   "MONSTER",
                   "MONSTERDATUM",
                   "PUT",
                   "BUIS",
                   "MONSTER",
                   "ANALYSE",
                   "MEETWAARDE",
                   "PUT",
                   "PUTID",
                   "BUIS",
                   "PUTID",
                   "BUIS",
                   "BUISID",
                   "MONSTER",
                   "BUISID",
                   "MONSTER",
                   "MONSTERID",
                   "ANALYSE",
                   "MONSTERID",
                   "ANALYSE",
                   "ANALYSEID",
                   "MEETWAARDE",
                   "ANALYSEID",
                   "STOFID",
                   static_cast<long long>(aStofID)});
}

QString TMeetWaarden::PuttenSQL() {
    return QStringLiteral("SELECT PUTID,X_RD,Y_RD,TYPEBRON FROM PUT");
}

// Loads the table once and keeps it for later queries, so that records added by several queries
// share one table and the views of the earlier ones stay valid.
void TMeetWaarden::EnsureMeetnetIDs() {
    if (!FMeetnetIDs)
        FMeetnetIDs = TMeetnetIDsTable::Load(*FDBNotOwned);
}

void TMeetWaarden::QueryMeetwaarden() {
    Assert(FStofIDSelectionSet, Format("%s.%s : %s", {ClassName, "QueryMeetwaarden", "no substance set"}));
    EnsureMeetnetIDs();
    // The progress total is an estimate: counting the join itself would cost most of a second load.
    int32_t expected = FDBNotOwned->ExpectedValueCount(FStofIDSelection);
    std::unique_ptr<TAnalysisRowSource> rows = FDBNotOwned->OpenQuery(MeetwaardenSQL(FStofIDSelection));
    // A negative estimate means that the source has none; the row count of the opened result is
    // used instead.
    if (expected < 0)
        expected = rows->RowCount();
    const int32_t cPutID = rows->ColumnIndex(QStringLiteral("PUTID"));
    const int32_t cX = rows->ColumnIndex(QStringLiteral("X_RD"));
    const int32_t cY = rows->ColumnIndex(QStringLiteral("Y_RD"));
    const int32_t cTypeBron = rows->ColumnIndex(QStringLiteral("TYPEBRON"));
    const int32_t cBuisID = rows->ColumnIndex(QStringLiteral("BUISID"));
    const int32_t cBoven = rows->ColumnIndex(QStringLiteral("FILTERDIEPTEBOVENM"));
    const int32_t cOnder = rows->ColumnIndex(QStringLiteral("FILTERDIEPTEONDERM"));
    const int32_t cMonsterID = rows->ColumnIndex(QStringLiteral("MONSTERID"));
    const int32_t cJaar = rows->ColumnIndex(QStringLiteral("MONSTERJAAR"));
    const int32_t cConcentratie = rows->ColumnIndex(QStringLiteral("CONCENTRATIE"));
    const int32_t cCode = rows->ColumnIndex(QStringLiteral("CONCENTRATIECODE"));
    const int32_t cDatum = rows->ColumnIndex(QStringLiteral("MONSTERDATUM"));

    TProgressGuard progress(expected);
    TClampedProgress steps(expected);
    // A stale estimate far too high must not claim memory the load never uses.
    FAMeetWaarde.reserve(FAMeetWaarde.size() + static_cast<size_t>(std::min(expected, 4000000)));
    // Consecutive rows mostly belong to the same well: look its networks up once per run.
    bool haveLast = false;
    int64_t lastPutID = 0;
    TMeetnetIDs lastMeetnetIDs;
    while (rows->Next()) {
        // The record is created in place and then filled. The reference holds for this pass only,
        // since the next emplace_back may move the array.
        TMeetWaarde& record = FAMeetWaarde.emplace_back();
        record.PutID = rows->AsInt64(cPutID);
        // A null type counts as 0, an ordinary well, and not as missing.
        record.PutType = rows->IsNull(cTypeBron) ? 0 : ToInt32(rows->AsInt64(cTypeBron));
        record.BuisID = rows->AsInt64(cBuisID);
        record.X_RD = IntegerOrMissing(*rows, cX);
        record.Y_RD = IntegerOrMissing(*rows, cY);
        record.MonsterID = rows->AsInt64(cMonsterID);
        // The year of the sample date takes precedence; the stored year column is used only when
        // there is no date.
        if (!rows->IsNull(cDatum))
            record.MonsterJaar = QDateFromDateTime(rows->AsDateTime(cDatum)).year();
        else
            record.MonsterJaar = IntegerOrMissing(*rows, cJaar);
        record.Concentratie = DoubleOrMissing(*rows, cConcentratie);
        // A null code goes through the same conversion as an invalid one and raises its internal
        // error, which ends the load.
        if (rows->IsNull(cCode))
            record.ConcentratieType = ConcentratieTypeFromCode(QString());
        else
            record.ConcentratieType = ConcentratieTypeFromCode(rows->AsString(cCode));
        record.FilterDiepteBovenM = DoubleOrMissing(*rows, cBoven);
        record.FilterDiepteOnderM = DoubleOrMissing(*rows, cOnder);
        // The flag is needed because the initial ID of 0 could also be a real one. Rows need not
        // be sorted by well: one that returns later is just looked up again.
        if (!haveLast || record.PutID != lastPutID) {
            haveLast = true;
            lastPutID = record.PutID;
            lastMeetnetIDs = FMeetnetIDs->MeetnetIDs(record.PutID);
        }
        record.MeetnetIDs = lastMeetnetIDs;
        steps.Step();
    }
    steps.Finish();
}

// Fills only the well fields. Tube, sample, year, depths and concentration keep their missing
// values and the type stays ctUnknown.
void TMeetWaarden::QueryPutten() {
    Assert(!FStofIDSelectionSet, Format("%s.%s : %s", {ClassName, "QueryPutten", "substance set"}));
    EnsureMeetnetIDs();
    std::unique_ptr<TAnalysisRowSource> rows = FDBNotOwned->OpenQuery(PuttenSQL());
    // Here the total is the row count of the result itself, so the progress steps need no
    // clamping.
    const int32_t rowCount = rows->RowCount();
    const int32_t cPutID = rows->ColumnIndex(QStringLiteral("PUTID"));
    const int32_t cX = rows->ColumnIndex(QStringLiteral("X_RD"));
    const int32_t cY = rows->ColumnIndex(QStringLiteral("Y_RD"));
    const int32_t cTypeBron = rows->ColumnIndex(QStringLiteral("TYPEBRON"));

    TProgressGuard progress(rowCount);
    FAMeetWaarde.reserve(FAMeetWaarde.size() + static_cast<size_t>(rowCount));
    while (rows->Next()) {
        TMeetWaarde& record = FAMeetWaarde.emplace_back();
        record.PutID = rows->AsInt64(cPutID);
        record.X_RD = IntegerOrMissing(*rows, cX);
        record.Y_RD = IntegerOrMissing(*rows, cY);
        record.PutType = rows->IsNull(cTypeBron) ? 0 : ToInt32(rows->AsInt64(cTypeBron));
        record.MeetnetIDs = FMeetnetIDs->MeetnetIDs(record.PutID);
        TProgressEvents::Progress();
    }
}
