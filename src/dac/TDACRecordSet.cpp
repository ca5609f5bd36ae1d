/*
 * Builds a SELECT from a table's column definitions, runs it and hands out the rows one after
 * another, forward only. The constructor fixes the select list, the FROM text and the table's own
 * conditions; filters and ordering go into the same generator until Open sends its text to the
 * database. Open and Close move the status and the cursor together, and the movement and reading
 * methods depend on both. Readers go through Value, which finds the column by name and gives a
 * view of the query's current row.
 */
#include "TDACRecordSet.h"

#include "Exception.h"
#include "MissingValues.h"
#include "SpecialStrUtils.h"
#include "TDACDatabase.h"

namespace {

// A select item that is not a plain column name: a qualified name, a function call or arithmetic.
bool IsComposed(const QString& aEntry) {
    // The blank also refuses an alias such as "CODE AS C", and the star refuses "*" as one of
    // several entries; the constructor expands a lone "*" before this test is reached.
    static const QString composedCharacters = QStringLiteral("()-+*/ .");
    for (const QChar c : aEntry) {
        if (composedCharacters.contains(c))
            return true;
    }
    return false;
}

// dtDBXInterBase is not among these kinds, so CountRecords gives it a branch of its own and Size
// refuses it.
bool IsFirebirdKind(TDACServerDBType aType) {
    return aType == dtDBXFirebirdEmbedded || aType == dtDBXFirebirdEmbeddedLckFile ||
           aType == dtFDFirebirdEmbedded || aType == dtFDFirebirdEmbeddedLckFile || aType == dtFirebirdServer;
}

} // namespace

TDACRecordSet::TDACRecordSet(const QString& aClassName, TDACDatabase* aServerDatabase,
                             const QStringList& aFieldList, bool aBiDirectional, TFieldDefsGetter aFieldDefs)
    : FClassName(aClassName) {
    Assert(aServerDatabase != nullptr, Msg("Create", "Database object not assigned"));
    Assert(!aBiDirectional, Msg("Create", "BiDirectional not supported yet"));
    Assert(!aFieldList.isEmpty(), Msg("Create", "Empty field list"));
    Assert(aServerDatabase->Connected(), Msg("Create", "Database not connected"));
    FDACDatabase = aServerDatabase;
    // Only the address is kept, so the getter must return an object that outlives the record set,
    // as the singleton behind DefinitionsOf does.
    FFieldDefs = &aFieldDefs();

    if (aFieldList.size() == 1 && aFieldList.first() == TDACRecordSetDefs::AllFields()) {
        for (int32_t i = 0; i < FFieldDefs->Count(); ++i)
            FUserFieldList.append(FFieldDefs->GetFieldName(i));
    } else {
        for (const QString& field : aFieldList) {
            // Entries are put in upper case first, so the message for a refused entry shows it
            // that way and not as the caller typed it.
            const QString entry = field.toUpper();
            if (IsComposed(entry))
                throw Exception(
                    Format("%s.%s: Cannot create composed field \"%s\"", {FClassName, "Create", entry}));
            FUserFieldList.append(FFieldDefs->GetFieldName(entry));
        }
    }
    // An expression is selected under its field name, for example A+B defined as TOTAL becomes
    // "A+B AS TOTAL", so that Value("TOTAL") finds the column. One item is added per name, which
    // keeps both lists in step.
    for (const QString& name : FUserFieldList) {
        FUserSQLFieldList.append(FFieldDefs->GetFieldIsExpression(name)
                                     ? FFieldDefs->GetFieldExpression(name) + QStringLiteral(" AS ") + name
                                     : name);
    }

    FSQLGenerator.SelectFieldsAdd(FUserSQLFieldList);
    FSQLGenerator.FromSet(FFieldDefs->BrowseFrom());
    // The table's fixed condition is kept apart from the caller's filter, so ClearAllFilters does
    // not remove it. A blank text adds no clause.
    const QString where = TrimStr(FFieldDefs->Where());
    if (!where.isEmpty())
        FSQLGenerator.WhereSet(where);
    const QString groupBy = TrimStr(FFieldDefs->GroupBy());
    if (!groupBy.isEmpty())
        FSQLGenerator.GroupByAdd({groupBy});
}

TDACRecordSet::~TDACRecordSet() = default;

QString TDACRecordSet::Msg(const char* aMethod, const char* aText) const {
    return Format("%s.%s: ", {FClassName, aMethod}) + QString::fromUtf8(aText);
}

void TDACRecordSet::CheckOpen(const char* aMethod) const {
    if (!FUniDirDataSet)
        throw Exception(Msg(aMethod, "Recordset not open"));
}

// The status is set by Open and does not change as rows are read, so this detects an empty result
// but not a cursor that has run past its last row; callers test Eof for that.
void TDACRecordSet::CheckHasRecord(const char* aMethod) const {
    CheckOpen(aMethod);
    if (FrsStatus == rssActiveEmpty)
        throw Exception(Msg(aMethod, "No records in recordset"));
}

void TDACRecordSet::Open() {
    // Close raises on a record set that is already closed, hence the test. Closing also discards
    // the old row count.
    if (FrsStatus != rssInActive)
        Close();
    // The query goes into a local first: if opening raises, the member stays null and the status
    // stays rssInActive.
    std::unique_ptr<TDACQuery> query;
    FDACDatabase->OpenQuery(FSQLGenerator.SQLStrings(), query);
    FUniDirDataSet = std::move(query);
    FRowNumber = 0;
    FrsStatus = FUniDirDataSet->Eof() ? rssActiveEmpty : rssActiveNotEmpty;
}

void TDACRecordSet::Close() {
    if (FrsStatus == rssInActive)
        throw Exception(Msg("Close", "Recordset already closed"));
    FUniDirDataSet.reset();
    FrsStatus = rssInActive;
    FRecordCount = -1;
    FRecordCountSet = false;
    FRowNumber = 0;
}

void TDACRecordSet::AssertActive() const {
    Assert(FUniDirDataSet != nullptr, Msg("AssertActive", "Error: Recordset not open"));
}

int32_t TDACRecordSet::RecordCount() {
    AssertActive();
    if (!FRecordCountSet) {
        // An empty result needs no second statement. The flag is set only after counting succeeds,
        // so a count that raised is tried again on the next call.
        FRecordCount = FrsStatus == rssActiveEmpty ? 0 : CountRecords();
        FRecordCountSet = true;
    }
    return FRecordCount;
}

int32_t TDACRecordSet::CountRecords() {
    // Counting the groups of a grouped statement needs the statement as a derived table: the plain
    // count form would give the size of the first group.
    const QString derivedCount =
        QStringLiteral("SELECT COUNT(*) AS RC FROM (") + FSQLGenerator.SQLString() + QStringLiteral(")");
    QString sql;
    const TDACServerDBType dbType = FDACDatabase->DBType();
    if (dbType == dtDBXOracle || IsFirebirdKind(dbType)) {
        // With groups of 3 and 2 rows, the plain form returns two rows, 3 and 2, and reading the
        // first would give 3; the derived table gives 2, the number of rows the cursor delivers.
        sql =
            FSQLGenerator.GroupByActive() ? derivedCount : FSQLGenerator.CountSQLString(QStringLiteral("RC"));
    } else if (dbType == dtDBXInterBase) {
        if (FSQLGenerator.GroupByActive())
            throw Exception(Msg("RecordCount", "not implemented yet"));
        sql = FSQLGenerator.CountSQLString(QStringLiteral("RC"));
    } else {
        throw Exception(Msg("RecordCount", "unknown database type"));
    }
    // The count runs as a query of its own, so the open cursor keeps its place.
    const std::unique_ptr<TDACQuery> query = FDACDatabase->OpenQuery(sql);
    // A HAVING condition can reject the single row of an ungrouped count, which leaves no row to
    // read and means 0.
    return query->Eof() ? 0 : query->AsInteger(query->FieldByName(QStringLiteral("RC")));
}

void TDACRecordSet::First() {
    if (!FUniDirDataSet)
        throw Exception(Msg("First", "Recordset already closed"));
    // Already being at the start makes this a harmless no-op; after one Next the rows behind are
    // gone and the call raises.
    if (FrsStatus == rssActiveEmpty || FRowNumber == 0)
        return;
    throw Exception(Msg("First", "Operation not allowed on a unidirectional dataset"));
}

void TDACRecordSet::Prior() {
    if (!FUniDirDataSet)
        throw Exception(Msg("Prior", "Recordset already closed"));
    if (FrsStatus == rssActiveEmpty)
        return;
    throw Exception(Msg("Prior", "Operation not allowed on a unidirectional dataset"));
}

void TDACRecordSet::Next() {
    if (!FUniDirDataSet)
        throw Exception(Msg("Next", "Recordset already closed"));
    // Stopping at the end keeps FRowNumber from growing further. With two rows it goes 0, 1, 2;
    // Eof then holds and more calls change nothing.
    if (FrsStatus == rssActiveEmpty || FUniDirDataSet->Eof())
        return;
    FUniDirDataSet->Next();
    ++FRowNumber;
}

void TDACRecordSet::Last() {
    if (!FUniDirDataSet)
        throw Exception(Msg("Last", "Recordset already closed"));
    if (FrsStatus == rssActiveEmpty)
        return;
    throw Exception(Msg("Last", "Operation not allowed on a unidirectional dataset"));
}

bool TDACRecordSet::Bof() const {
    if (!FUniDirDataSet)
        throw Exception(Msg("Bof", "Recordset already closed"));
    return FrsStatus == rssActiveEmpty || FRowNumber == 0;
}

bool TDACRecordSet::Eof() const {
    if (!FUniDirDataSet)
        throw Exception(Msg("Eof", "Recordset already closed"));
    return FrsStatus == rssActiveEmpty || FUniDirDataSet->Eof();
}

TDACField TDACRecordSet::Value(const QString& aFieldName) const {
    CheckHasRecord("Value");
    // The field points into the query and holds no copy, so after Next it shows the new row, and
    // it must not be used after Close or another Open.
    return TDACField(FUniDirDataSet.get(), FUniDirDataSet->FieldByName(aFieldName));
}

void TDACRecordSet::Values(std::span<TDACField> aList) const {
    Assert(aList.size() <= static_cast<size_t>(FUserFieldList.size()),
           Msg("Values", "Too many items in in list"));
    CheckHasRecord("Values");
    // Positions follow UserFieldList, because the select list was built in that order. A shorter
    // list takes the leading columns: two elements out of three get columns 0 and 1.
    for (size_t i = 0; i < aList.size(); ++i)
        aList[i] = TDACField(FUniDirDataSet.get(), static_cast<int>(i));
}

int32_t TDACRecordSet::Size(const QString& aFieldName) const {
    // Only an open cursor is required, since the width belongs to the column and can be asked for
    // on an empty result.
    CheckOpen("Size");
    const TDACServerDBType dbType = FDACDatabase->DBType();
    if (dbType != dtDBXOracle && !IsFirebirdKind(dbType))
        throw Exception(QStringLiteral("Unknown db type, GUID=41C1FD04-93BA-4816-A355-0540F4A31970"));
    return FUniDirDataSet->CharLength(FUniDirDataSet->FieldByName(aFieldName));
}

int32_t TDACRecordSet::ValInteger(const QString& aFieldName) const {
    const TDACField field = Value(aFieldName);
    // The null test comes first because AsInteger gives 0 for a null, which could not be told from
    // a stored 0.
    return field.IsNull() ? MissingInteger : field.AsInteger();
}

int64_t TDACRecordSet::ValInt64(const QString& aFieldName) const {
    const TDACField field = Value(aFieldName);
    return field.IsNull() ? MissingInt64 : field.AsLargeInt();
}

double TDACRecordSet::ValDouble(const QString& aFieldName) const {
    const TDACField field = Value(aFieldName);
    return field.IsNull() ? MissingDouble : field.AsFloat();
}

QString TDACRecordSet::ValString(const QString& aFieldName) const {
    return Value(aFieldName).AsString();
}

bool TDACRecordSet::ValBoolean(const QString& aFieldName) const {
    // The stored text is translated by the database object; a null reaches it as an empty text.
    return FDACDatabase->ServerStrToBoolean(Value(aFieldName).AsString());
}

TDateTime TDACRecordSet::ValDateTime(const QString& aFieldName) const {
    const TDACField field = Value(aFieldName);
    return field.IsNull() ? MissingDateTime : field.AsDateTime();
}

QString TDACRecordSet::ValMemo(const QString& aFieldName) const {
    return Value(aFieldName).AsString();
}

void TDACRecordSet::ValBlob(const QString& aFieldName, QByteArray& aBlob) const {
    aBlob = Value(aFieldName).AsBytes();
}
