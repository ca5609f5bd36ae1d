/*
 * Collects field values one at a time and turns them into INSERT, UPDATE and key-check SQL, or, in
 * bulk mode, into rows of a temporary file that a database-specific loader reads. Each
 * AddValueAs... call puts one value into a buffer shared by the whole class, and the following
 * insert, update or key check consumes and clears it. In bulk mode the first InsertWithID opens
 * the file, later calls append to it, and SetBulkInserts(false) closes it and runs the load. One
 * bulk file takes the rows of a single table with a fixed set of fields.
 */
#include "TDACSaver.h"

#include "DACBulkFiles.h"
#include "Exception.h"
#include "ExecuteExternal.h"
#include "FileAccessError.h"
#include "FileUtils.h"
#include "Format.h"
#include "GuidUtils.h"
#include "MissingValues.h"
#include "PlatformServices.h"
#include "SpecialPathUtils.h"
#include "SpecialStrUtils.h"
#include "TDACDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <cerrno>

namespace {

// These are relative names, so they land in the current directory. RunPostgresStep runs the loader
// in "." for the same reason: the batch file, the SQL file and the error log must be found there
// under the same names.
const QString PgBatchFile = QStringLiteral("pgBulkLoadBat.bat");
const QString PgSqlFile = QStringLiteral("pgBulkLoadSql.sql");
const QString PgErrorFile = QStringLiteral("pgBulkLoadErr.log");

// The text is appended after formatting, so a percent sign in it is not taken for a placeholder.
// Method("Update", "Empty ID name") gives the class name followed by ".Update: Empty ID name".
QString Method(const char* aMethod, const QString& aText) {
    return Format("%s.%s: ", {TDACSaver::ClassName, aMethod}) + aText;
}

// Derives the companion files of a bulk file. Only the part after the last dot is replaced, so a
// dot inside the table name survives: "tblA.B_0000000042_fb.ff" with ".sql" becomes
// "tblA.B_0000000042_fb.sql" in the same directory.
QString WithExtension(const QString& aPath, const QString& aExtension) {
    const QFileInfo info(aPath);
    return QDir(info.path()).filePath(info.completeBaseName() + aExtension);
}

void DeleteFileIfThere(const QString& aPath) {
    if (!aPath.isEmpty() && QFile::exists(aPath))
        QFile::remove(aPath);
}

// Text files of the loaders: UTF-8 without byte-order mark, lines ended by CR LF.
void WriteTextFile(const QString& aPath, const QStringList& aLines, const char* aMethod) {
    QFile file(aPath);
    // Cleared first, so that the code reported on failure cannot be left over from an earlier
    // call.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseFileAccessError(aPath, TDACSaver::ClassName, aMethod, errno);
    // The whole content is built before writing, so one size comparison below detects a short
    // write.
    QByteArray content;
    for (const QString& line : aLines)
        content += line.toUtf8() + "\r\n";
    errno = 0;
    // QFile buffers its writes, so an error such as a full disk may show up only at the flush;
    // both results have to be checked.
    if (file.write(content) != content.size() || !file.flush())
        RaiseFileAccessError(aPath, TDACSaver::ClassName, aMethod, errno);
}

// The Oracle control file declares date-times with the mask yyyymmddhh24miss; the data must match it.
QString OracleBulkDateTime(TDateTime aValue) {
    // For example, 5 March 2024 14:07:09 becomes 20240305140709, always 14 digits with no
    // separators.
    return QDateTimeFromDateTime(aValue).toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool IsDBXFirebird(TDACServerDBType aType) {
    return aType == dtDBXFirebirdEmbedded || aType == dtDBXFirebirdEmbeddedLckFile;
}

} // namespace

// The database object is used but not owned, so it must outlive the saver. It must already be
// connected when the saver is created.
TDACSaver::TDACSaver(TDACDatabase* aDBNotOwned) : FDB(aDBNotOwned) {
    Assert(aDBNotOwned != nullptr, Method("Create", QStringLiteral("Database object not assigned")));
    Assert(aDBNotOwned->Connected(), Method("Create", QStringLiteral("Database not connected")));
}

// Nothing is loaded here. Rows written in bulk mode reach the database only through
// SetBulkInserts(false), which must therefore be called before the saver goes away.
TDACSaver::~TDACSaver() = default;

// Resets the used count and the summary flags together, since the flags describe just the values
// in use. FAValues keeps its size, so the slots are reused for the next record; code that reads
// the values must go through Values() or UsedCount(), not FAValues.size().
void TDACSaver::Clear() {
    FAValuesCM.Clear();
    FValuesHasModifications = false;
    FValuesHasMemos = false;
    FValuesHasBlobs = false;
}

// Decides which loader format applies. The answer depends on FBulkInserts, so SetBulkInserts has
// to ask for it before it switches the flag off.
TDACSaver::TBulkKind TDACSaver::BulkKind() const {
    if (!FBulkInserts)
        return TBulkKind::bkNone;
    const TDACServerDBType type = FDB->DBType();
    if (IsDBXFirebird(type))
        return TBulkKind::bkFirebird;
    if (type == dtDBXOracle)
        return TBulkKind::bkOracle;
    if (type == dtDBXPostgreSQL)
        return TBulkKind::bkPostgres;
    return TBulkKind::bkNone;
}

_TFieldValue& TDACSaver::AppendValue() {
    // Inc receives the current vector size and answers with a new size when the vector must grow;
    // a negative answer means a free slot is already there.
    const int32_t newSize = FAValuesCM.Inc(static_cast<int32_t>(FAValues.size()));
    if (newSize >= 0)
        FAValues.resize(static_cast<size_t>(newSize));
    _TFieldValue& value = FAValues[static_cast<size_t>(FAValuesCM.UsedCount() - 1)];
    // A reused slot still holds the value of an earlier record, so it is reset before the caller
    // fills in only some of its members.
    value = _TFieldValue();
    return value;
}

// Stores the common attributes of a value other than a blob; the caller then sets ValueSQL and
// ValueBulk through the returned reference. That reference points into FAValues and may dangle
// after the next append, because resizing can move the elements.
_TFieldValue& TDACSaver::AddValue1(const QString& aFieldName, TFieldType aFieldType, int32_t aFieldSize,
                                   bool aModified) {
    Assert(aFieldType != ftBlob, Method("AddValue1", QStringLiteral("Use AddValue2 for blob types")));
    _TFieldValue& value = AppendValue();
    value.Name = aFieldName;
    value.FieldType = aFieldType;
    value.FieldSize = aFieldSize;
    value.Modified = aModified;
    // The flags accumulate over all values of the record and go back to false only in Clear, so
    // one modified field is enough to make Update run a statement.
    FValuesHasModifications = FValuesHasModifications || aModified;
    FValuesHasMemos = FValuesHasMemos || aFieldType == ftMemo;
    return value;
}

// The blob counterpart of AddValue1. The content goes into ValueBlob as raw bytes, because
// TSaverStatement passes it as a parameter and not as text.
_TFieldValue& TDACSaver::AddValue2(const QString& aFieldName, int32_t aFieldSize, bool aModified) {
    _TFieldValue& value = AppendValue();
    value.Name = aFieldName;
    value.FieldType = ftBlob;
    value.FieldSize = aFieldSize;
    value.Modified = aModified;
    FValuesHasModifications = FValuesHasModifications || aModified;
    FValuesHasBlobs = true;
    return value;
}

// Used for the Firebird and PostgreSQL formats, whose callers have no text for a missing value.
// Oracle rows write an empty quoted field instead and do not come here.
void TDACSaver::RaiseMissingInBulk(const char* aMethod) const {
    throw Exception(Method(aMethod, QStringLiteral("Missing values with bulk loading not supported yet")));
}

// Prepares two texts for the same number: ValueSQL for a direct statement and ValueBulk for the
// loader file. Both are computed before AddValue1 is called, so a missing value that raises in
// bulk mode leaves no half-filled entry in the buffer.
void TDACSaver::AddValueAsDouble(const QString& aFieldName, double aFieldValueOld, double aFieldValueNew) {
    const bool missing = IsMissingDouble(aFieldValueNew);
    const TBulkKind kind = BulkKind();
    QString bulk;
    if (kind == TBulkKind::bkFirebird || kind == TBulkKind::bkPostgres) {
        if (missing)
            RaiseMissingInBulk("AddValueAsDouble");
        // The Firebird text is right-aligned to at least 22 characters, the column width
        // FireBirdBulkWidth gives for ftFloat.
        bulk = kind == TBulkKind::bkFirebird ? Format("%22e", {aFieldValueNew})
                                             : FDB->ServerFloatToStr(aFieldValueNew, false);
    } else if (kind == TBulkKind::bkOracle) {
        bulk = DoubleQuotedStr(missing ? QString() : FDB->ServerFloatToStr(aFieldValueNew, false));
    }
    const QString sql = missing ? QStringLiteral("NULL") : FDB->ServerFloatToStr(aFieldValueNew, true);
    // Compared bitwise so that the missing sentinel and NaN compare as themselves.
    const bool modified = std::memcmp(&aFieldValueOld, &aFieldValueNew, sizeof(double)) != 0 &&
                          aFieldValueOld != aFieldValueNew;
    _TFieldValue& value = AddValue1(aFieldName, ftFloat, -1, modified);
    value.ValueSQL = sql;
    value.ValueBulk = bulk;
}

// Follows the same pattern as AddValueAsDouble. A plain comparison is enough for the modified
// flag, because the missing marker is an ordinary integer that equals itself.
void TDACSaver::AddValueAsInteger(const QString& aFieldName, int32_t aFieldValueOld, int32_t aFieldValueNew) {
    const bool missing = IsMissingInteger(aFieldValueNew);
    const TBulkKind kind = BulkKind();
    QString bulk;
    if (kind == TBulkKind::bkFirebird || kind == TBulkKind::bkPostgres) {
        if (missing)
            RaiseMissingInBulk("AddValueAsInteger");
        // Eleven characters hold every 32-bit value, sign included: -2147483648 has exactly 11.
        bulk = kind == TBulkKind::bkFirebird ? Format("%11d", {aFieldValueNew})
                                             : QString::number(aFieldValueNew);
    } else if (kind == TBulkKind::bkOracle) {
        bulk = DoubleQuotedStr(missing ? QString() : QString::number(aFieldValueNew));
    }
    _TFieldValue& value = AddValue1(aFieldName, ftInteger, -1, aFieldValueOld != aFieldValueNew);
    value.ValueSQL = missing ? QStringLiteral("NULL") : QString::number(aFieldValueNew);
    value.ValueBulk = bulk;
}

// The 64-bit overload has its own missing marker and stores ftLargeint, which gets a wider
// Firebird column than ftInteger. The type of the arguments therefore decides the column layout of
// a bulk file.
void TDACSaver::AddValueAsInteger(const QString& aFieldName, int64_t aFieldValueOld, int64_t aFieldValueNew) {
    const bool missing = IsMissingInt64(aFieldValueNew);
    const TBulkKind kind = BulkKind();
    QString bulk;
    if (kind == TBulkKind::bkFirebird || kind == TBulkKind::bkPostgres) {
        if (missing)
            RaiseMissingInBulk("AddValueAsInteger");
        bulk = kind == TBulkKind::bkFirebird ? Format("%11d", {static_cast<long long>(aFieldValueNew)})
                                             : QString::number(aFieldValueNew);
    } else if (kind == TBulkKind::bkOracle) {
        bulk = DoubleQuotedStr(missing ? QString() : QString::number(aFieldValueNew));
    }
    _TFieldValue& value = AddValue1(aFieldName, ftLargeint, -1, aFieldValueOld != aFieldValueNew);
    value.ValueSQL = missing ? QStringLiteral("NULL") : QString::number(aFieldValueNew);
    value.ValueBulk = bulk;
}

// There is no missing value for strings; an empty string is stored as an empty string. The field
// size is kept because FireBirdBulkWidth uses it as the column width.
void TDACSaver::AddValueAsString(const QString& aFieldName, int32_t aFieldSize, const QString& aFieldValueOld,
                                 const QString& aFieldValueNew) {
    QString bulk;
    switch (BulkKind()) {
    case TBulkKind::bkFirebird:
        // The Firebird file has columns of fixed width, so the text goes in without quotes; the
        // other two formats are delimited and need them.
        bulk = aFieldValueNew;
        break;
    case TBulkKind::bkOracle:
        bulk = DoubleQuotedStr(aFieldValueNew);
        break;
    case TBulkKind::bkPostgres:
        bulk = QuotedStr(aFieldValueNew);
        break;
    case TBulkKind::bkNone:
        break;
    }
    _TFieldValue& value = AddValue1(aFieldName, ftString, aFieldSize, aFieldValueOld != aFieldValueNew);
    value.ValueSQL = QuotedStr(aFieldValueNew);
    value.ValueBulk = bulk;
}

void TDACSaver::AddValueAsBoolean(const QString& aFieldName, bool aFieldValueOld, bool aFieldValueNew) {
    QString bulk;
    switch (BulkKind()) {
    case TBulkKind::bkFirebird:
        bulk = FDB->ServerBooleanToStr(aFieldValueNew, false);
        break;
    case TBulkKind::bkOracle:
        bulk = DoubleQuotedStr(FDB->ServerBooleanToStr(aFieldValueNew, false));
        break;
    case TBulkKind::bkPostgres:
        bulk = FDB->ServerBooleanToStr(aFieldValueNew, true);
        break;
    case TBulkKind::bkNone:
        break;
    }
    const QString sql = FDB->ServerBooleanToStr(aFieldValueNew, true);
    _TFieldValue& value = AddValue1(aFieldName, ftBoolean, -1, aFieldValueOld != aFieldValueNew);
    value.ValueSQL = sql;
    value.ValueBulk = bulk;
}

// A missing date becomes NULL in SQL and an empty quoted field for Oracle, and raises for the
// other two bulk formats.
void TDACSaver::AddValueAsDateTime(const QString& aFieldName, TDateTime aFieldValueOld,
                                   TDateTime aFieldValueNew) {
    const bool missing = IsMissingDateTime(aFieldValueNew);
    const TBulkKind kind = BulkKind();
    QString bulk;
    if (kind == TBulkKind::bkFirebird || kind == TBulkKind::bkPostgres) {
        if (missing)
            RaiseMissingInBulk("AddValueAsDateTime");
        bulk = FDB->ServerDateTimeToStr(aFieldValueNew, kind == TBulkKind::bkPostgres);
    } else if (kind == TBulkKind::bkOracle) {
        bulk = DoubleQuotedStr(missing ? QString() : OracleBulkDateTime(aFieldValueNew));
    }
    const QString sql = missing ? QStringLiteral("NULL") : FDB->ServerDateTimeToStr(aFieldValueNew, true);
    // Same two-step comparison as in AddValueAsDouble, here on the floating-point value of the
    // date-time.
    const bool modified = std::memcmp(&aFieldValueOld, &aFieldValueNew, sizeof(double)) != 0 &&
                          aFieldValueOld != aFieldValueNew;
    _TFieldValue& value = AddValue1(aFieldName, ftDateTime, -1, modified);
    value.ValueSQL = sql;
    value.ValueBulk = bulk;
}

// Memos and blobs travel as statement parameters, which a bulk file has no place for, and they are
// accepted for the two Firebird types only. Both methods call this before touching the buffer.
void TDACSaver::CheckMemoAndBlobAllowed(const char* aMethod) const {
    Assert(!FBulkInserts, Method(aMethod, QStringLiteral("Not allowed in bulk mode")));
    if (!IsDBXFirebird(FDB->DBType()))
        throw Exception(Method(aMethod, QStringLiteral("DBType not supported")));
}

void TDACSaver::AddValueAsMemo(const QString& aFieldName, const QString& aFieldValueOld,
                               const QString& aFieldValueNew) {
    CheckMemoAndBlobAllowed("AddValueAsMemo");
    _TFieldValue& value = AddValue1(aFieldName, ftMemo, -1, aFieldValueOld != aFieldValueNew);
    // This is the raw text, without quotes, unlike ValueSQL of the other types. TSaverStatement
    // must pass it as a parameter and never insert it into the SQL.
    value.ValueSQL = aFieldValueNew;
}

void TDACSaver::AddValueAsBlob(const QString& aFieldName, const QByteArray& aFieldValueOld,
                               const QByteArray& aFieldValueNew) {
    CheckMemoAndBlobAllowed("AddValueAsBlob");
    _TFieldValue& value =
        AddValue2(aFieldName, static_cast<int32_t>(aFieldValueNew.size()), aFieldValueOld != aFieldValueNew);
    value.ValueBlob = aFieldValueNew;
}

namespace {

// A statement as the messages show it, with its memo and blob parameters named ":NAME", and as the
// engine takes it, with "?" in their place; built side by side so that no literal text is mistaken
// for a parameter.
struct TSaverStatement {
    QString Shown;
    QString Engine;
    std::vector<QByteArray> Params;

    void Add(const QString& aText) {
        Shown += aText;
        Engine += aText;
    }
    void AddValue(const _TFieldValue& aValue) {
        if (aValue.FieldType != ftMemo && aValue.FieldType != ftBlob) {
            Add(aValue.ValueSQL);
            return;
        }
        // A memo field NOTES adds ":NOTES" to the shown text and "?" to the engine text. The
        // parameters are matched by position, so each "?" must be pushed in the same order in
        // which it is written.
        Shown += QLatin1Char(':') + aValue.Name;
        Engine += QLatin1Char('?');
        // Memo text is sent as UTF-8 bytes, blob content unchanged.
        Params.push_back(aValue.FieldType == ftMemo ? aValue.ValueSQL.toUtf8() : aValue.ValueBlob);
    }
};

} // namespace

// Runs the engine form and uses the shown form only for error messages. With aCheckOneRow, any
// count other than 1 is an error; that check sits inside the try block so that its message gets
// the SQL text as well.
int64_t TDACSaver::RunStatement(const QString& aShownSQL, const QString& aEngineSQL,
                                const std::vector<QByteArray>& aParams, bool aCheckOneRow) {
    try {
        FDB->DBXDatabase();
        const int64_t rows = FDB->ExecuteSaverStatement(aEngineSQL, aParams);
        if (aCheckOneRow && rows != 1)
            throw Exception(Format("Internal error, expected 1 affected record, but found %d.",
                                   {static_cast<long long>(rows)}));
        return rows;
    } catch (Exception& e) {
        // The same exception object is changed and rethrown, so its type is kept for callers that
        // distinguish between exceptions.
        e.SetMessage(Format("%s, SQL=\"%s\"", {e.Message(), aShownSQL}));
        throw;
    }
}

// Takes every collected value, modified or not. In bulk mode the row goes to the file and no
// statement runs. The ID value is inserted as it stands, so the caller must pass it ready for SQL.
// If the statement throws, Clear is not reached and the values stay collected.
void TDACSaver::InsertWithID(const QString& aTableName, const QString& aIDName, const QString& aIDValue) {
    Assert(!IsEmptyStr(aTableName), Method("InsertWithID", QStringLiteral("Empty table name")));
    Assert(!IsEmptyStr(aIDName), Method("InsertWithID", QStringLiteral("Empty ID name")));
    Assert(!IsEmptyStr(aIDValue), Method("InsertWithID", QStringLiteral("Empty ID value")));
    Assert(PendingUpdates(), Method("InsertWithID", QStringLiteral("No values to insert")));
    if (FBulkInserts) {
        AppendBulkRow(aTableName, aIDName, aIDValue);
        return;
    }
    // With table T, ID 5, a string A and a memo M, the shown text is INSERT INTO T (ID,A,M)
    // VALUES(5,'x',:M). Names and values are written in two passes over the same sequence, which
    // keeps them matched.
    TSaverStatement sql;
    sql.Add(Format("INSERT INTO %s (%s", {aTableName, aIDName}));
    for (const _TFieldValue& value : Values())
        sql.Add(Format(",%s", {value.Name}));
    sql.Add(Format(") VALUES(%s", {aIDValue}));
    for (const _TFieldValue& value : Values()) {
        sql.Add(QStringLiteral(","));
        sql.AddValue(value);
    }
    sql.Add(QStringLiteral(")"));
    RunStatement(sql.Shown, sql.Engine, sql.Params, false);
    Clear();
}

// The same as InsertWithID without an ID column, for direct statements only: bulk mode raises,
// because each bulk row starts from an ID value.
void TDACSaver::InsertWithoutID(const QString& aTableName) {
    Assert(!IsEmptyStr(aTableName), Method("InsertWithoutID", QStringLiteral("Empty table name")));
    Assert(PendingUpdates(), Method("InsertWithoutID", QStringLiteral("No values to insert")));
    if (FBulkInserts)
        throw Exception(Method("InsertWithoutID", QStringLiteral("not yet implemented")));
    QStringList names;
    for (const _TFieldValue& value : Values())
        names << value.Name;
    TSaverStatement sql;
    sql.Add(Format("INSERT INTO %s (", {aTableName}) + names.join(QLatin1Char(',')) +
            QStringLiteral(") VALUES("));
    for (const _TFieldValue& value : Values()) {
        // Comparing addresses detects the first element, which gets no comma before it.
        if (&value != Values().data())
            sql.Add(QStringLiteral(","));
        sql.AddValue(value);
    }
    sql.Add(QStringLiteral(")"));
    RunStatement(sql.Shown, sql.Engine, sql.Params, false);
    Clear();
}

// Writes just the modified fields and expects exactly one row to be hit, so an ID that does not
// exist is reported as an error. Bulk mode is not consulted: the statement runs at once, which
// works because the AddValueAs... methods fill ValueSQL in either mode.
void TDACSaver::Update(const QString& aTableName, const QString& aIDName, const QString& aIDValue) {
    Assert(!IsEmptyStr(aTableName), Method("Update", QStringLiteral("Empty table name")));
    Assert(!IsEmptyStr(aIDName), Method("Update", QStringLiteral("Empty ID name")));
    Assert(!IsEmptyStr(aIDValue), Method("Update", QStringLiteral("Empty ID value")));
    Assert(PendingUpdates(), Method("Update", QStringLiteral("No values to update")));
    // An unchanged record needs no statement, but the buffer must still be emptied, or its values
    // would mix with those of the next record.
    if (!FValuesHasModifications) {
        Clear();
        return;
    }
    TSaverStatement sql;
    sql.Add(Format("UPDATE %s SET ", {aTableName}));
    bool first = true;
    for (const _TFieldValue& value : Values()) {
        if (!value.Modified)
            continue;
        // The comma depends on the first field written, not the first in the buffer, since
        // unmodified ones are skipped. If only the second and third of three fields changed, the
        // result is "SET B=2,C=3".
        sql.Add(Format(first ? "%s=" : ",%s=", {value.Name}));
        sql.AddValue(value);
        first = false;
    }
    sql.Add(Format(" WHERE %s=%s", {aIDName, aIDValue}));
    RunStatement(sql.Shown, sql.Engine, sql.Params, true);
    Clear();
}

void TDACSaver::Delete(const QString& aTableName, const QString& aIDName, const QString& aIDValue) {
    Assert(!IsEmptyStr(aTableName), Method("Delete", QStringLiteral("Empty table name")));
    Assert(!IsEmptyStr(aIDName), Method("Delete", QStringLiteral("Empty ID name")));
    Assert(!IsEmptyStr(aIDValue), Method("Delete", QStringLiteral("Empty ID value")));
    // Values still waiting here would belong to a record whose insert or update was never called.
    Assert(!PendingUpdates(), Method("Delete", QStringLiteral("Values collected for a delete")));
    const QString sql = Format("DELETE FROM %s WHERE %s=%s", {aTableName, aIDName, aIDValue});
    // Without parameters the shown and the engine text are the same.
    RunStatement(sql, sql, {}, true);
}

// Tells whether the collected key values are still free, by counting the rows that already have
// them. The answer is true without a query when nothing can have changed: in browse state and for
// an edited record with unmodified values. Each of these paths clears the buffer, so the values
// must be collected again for the save that follows.
bool TDACSaver::PrimaryKeyOK(const QString& aTableName, TDACItemState aItemState,
                             bool aUpperCaseStringFields) {
    Assert(!IsEmptyStr(aTableName), Method("PrimaryKeyOK", QStringLiteral("Empty table name")));
    Assert(PendingUpdates(), Method("PrimaryKeyOK", QStringLiteral("No values collected")));
    Assert(!FValuesHasMemos && !FValuesHasBlobs,
           Method("PrimaryKeyOK", QStringLiteral("Memo and blob values cannot form a key")));
    // In bulk mode no query is made and the key is taken as free; a duplicate can then show up
    // only during the load.
    if (FBulkInserts) {
        Clear();
        return true;
    }
    switch (aItemState) {
    case isBrowse:
        Assert(!FValuesHasModifications,
               Method("PrimaryKeyOK", QStringLiteral("Modified values in browse state")));
        Clear();
        return true;
    case isEdited:
        if (!FValuesHasModifications) {
            Clear();
            return true;
        }
        break;
    case isInserted:
        break;
    default:
        Clear();
        throw Exception(QStringLiteral("internal error"));
    }
    QString condition;
    for (int32_t i = 0; i < FAValuesCM.UsedCount(); ++i) {
        const _TFieldValue& value = FAValues[static_cast<size_t>(i)];
        // Without the upper-casing the key is compared exactly as stored.
        const bool upper = aUpperCaseStringFields && value.FieldType == ftString;
        // The column is wrapped in the upper-case function only when the string index is case
        // sensitive; otherwise the plain name is compared.
        const QString left =
            upper && FDB->StringIndexCaseSensitive() ? FDB->ServerSQLUpperCase(value.Name) : value.Name;
        // The value is upper-cased to match. For two fields the condition grows to A='ABC' AND
        // B=5.
        const QString right = aUpperCaseStringFields ? value.ValueSQL.toUpper() : value.ValueSQL;
        condition =
            i == 0 ? Format("%s=%s", {left, right}) : Format("%s AND %s=%s", {condition, left, right});
    }
    // The condition is a finished string by now, so the buffer can be cleared before the query,
    // and is empty even if the query throws.
    Clear();
    return FDB->SingleValueFetch(QStringLiteral("COUNT(*)"), aTableName, condition).toLongLong() == 0;
}

// Switching on only sets the mode, and leaves it off without an error for database types that have
// no loader. Switching off is what loads the data: the file is closed and handed to the matching
// loader, and errors of the load come out of this call.
void TDACSaver::SetBulkInserts(bool aValue) {
    if (aValue == FBulkInserts)
        return;
    if (aValue) {
        const TDACServerDBType type = FDB->DBType();
        FBulkInserts = IsDBXFirebird(type) || type == dtDBXOracle || type == dtDBXPostgreSQL;
        return;
    }
    // No row was written since bulk mode began, so there is nothing to load.
    if (!FBulkFileOpen) {
        FBulkInserts = false;
        return;
    }
    // Whatever the load does, bulk mode ends and the next bulk file starts afresh.
    const TBulkKind kind = BulkKind();
    try {
        // The file must be flushed and closed first, since the loader opens it by name; the load
        // methods assert this through FBulkFileOpen.
        CloseBulkFile();
        switch (kind) {
        case TBulkKind::bkFirebird:
            BulkLoadToFireBird();
            break;
        case TBulkKind::bkOracle:
            BulkLoadToOracle();
            break;
        case TBulkKind::bkPostgres:
            BulkLoadToPostgres();
            break;
        case TBulkKind::bkNone:
            break;
        }
    } catch (...) {
        // The table name is cleared only after the load, which needs it, and on failure too.
        FBulkTableName.clear();
        FBulkInserts = false;
        throw;
    }
    FBulkTableName.clear();
    FBulkInserts = false;
}

QString TDACSaver::GetBulkFilePath(const QString& aTableName) const {
    // The upper bound is exclusive, so the number runs from 1 to 2000000000 and fits the ten
    // digits of the name. For table T and 42 the PostgreSQL file is named tblT_0000000042_pg.csv.
    const auto r = static_cast<long long>(QRandomGenerator::global()->bounded(1, 2000000001));
    switch (BulkKind()) {
    case TBulkKind::bkFirebird:
        return Format("%stbl%s_%.10d_fb.ff", {GetTmpDir(), aTableName, r});
    case TBulkKind::bkOracle:
        return Format("%stbl%s_%.10d_ora.csv", {GetTmpDir(), aTableName, r});
    case TBulkKind::bkPostgres:
        return Format("%stbl%s_%.10d_pg.csv", {GetTmpDir(), aTableName, r});
    case TBulkKind::bkNone:
        break;
    }
    // The function has no return after this point and relies on this call not coming back.
    RaiseInternalError(QStringLiteral("5B0C4E2A-7D61-4F0B-9C3E-2A8E6D41F7B5"));
}

// Gives the column width in characters for the external table. The numbers must be wide enough for
// the text the AddValueAs... methods produce; memos, blobs and other types raise.
int32_t TDACSaver::FireBirdBulkWidth(const _TFieldValue& aValue) const {
    switch (aValue.FieldType) {
    case ftString:
        return aValue.FieldSize;
    case ftInteger:
        return 11;
    case ftLargeint:
        // The longest 64-bit value, -9223372036854775808, has 20 characters.
        return 20;
    case ftFloat:
        return 22;
    case ftDateTime:
        return 24;
    case ftBoolean:
        return FDB->ServerBoolSize();
    default:
        throw Exception(
            Method("FireBirdBulkWidth", QStringLiteral("Field type not allowed with bulk loading")));
    }
}

void TDACSaver::AppendBulkRow(const QString& aTableName, const QString& aIDName, const QString& aIDValue) {
    // Read before the append, because OpenBulkFile sets the flag. The path is chosen for the first
    // row and then stays the same until the file is loaded.
    const bool first = !FBulkFileOpen;
    if (first) {
        FBulkTableName = aTableName;
        FBulkFilePath = GetBulkFilePath(aTableName);
    } else {
        // The table description was written with the first row, so rows of another table cannot
        // follow. Bulk mode has to be switched off and on again to change tables.
        Assert(aTableName == FBulkTableName,
               Method("InsertWithID", Format("Bulk file of table %s cannot take rows of table %s",
                                             {FBulkTableName, aTableName})));
    }
    switch (BulkKind()) {
    case TBulkKind::bkFirebird:
        AppendToFireBirdBulk(aTableName, aIDName, aIDValue, first);
        break;
    case TBulkKind::bkOracle:
        AppendToOracleBulk(aIDName, aIDValue, first);
        break;
    case TBulkKind::bkPostgres:
        AppendToPostgresBulk(aIDName, aIDValue, first);
        break;
    case TBulkKind::bkNone:
        RaiseInternalError(QStringLiteral("C3F81D27-4B9A-4E55-8D0F-61A7B2E9C4D8"));
    }
    Clear();
}

void TDACSaver::OpenBulkFile() {
    FBulkFile = std::make_unique<QFile>(FBulkFilePath);
    errno = 0;
    if (!FBulkFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Saved before the file object is destroyed, since that may change errno.
        const int error = errno;
        FBulkFile.reset();
        RaiseFileAccessError(FBulkFilePath, ClassName, "OpenBulkFile", error);
    }
    // Set only after a successful open, so that after a failure the next row is again treated as
    // the first.
    FBulkFileOpen = true;
}

void TDACSaver::WriteBulkLine(const QByteArray& aLine) {
    const QByteArray bytes = aLine + "\r\n";
    errno = 0;
    // This catches a short write into the buffer; errors that appear when the buffer is emptied
    // are caught in CloseBulkFile.
    if (FBulkFile->write(bytes) != bytes.size())
        RaiseFileAccessError(FBulkFilePath, ClassName, "WriteBulkLine", errno);
}

void TDACSaver::CloseBulkFile() {
    // Cleared before anything can throw, so the saver never goes on appending to a file that
    // failed to close.
    FBulkFileOpen = false;
    if (!FBulkFile)
        return;
    // The result is taken before closing, and the file is released before the error is raised, so
    // the handle is freed in either case.
    const bool flushed = FBulkFile->flush();
    FBulkFile->close();
    FBulkFile.reset();
    if (!flushed)
        RaiseFileAccessError(FBulkFilePath, ClassName, "CloseBulkFile", EIO);
}

// A view of the values in use, without the spare slots at the end of FAValues. It becomes invalid
// when another value is appended.
std::span<const _TFieldValue> TDACSaver::Values() const {
    return {FAValues.data(), static_cast<size_t>(FAValuesCM.UsedCount())};
}

std::vector<int32_t> TDACSaver::FireBirdBulkWidths() const {
    std::vector<int32_t> widths;
    for (const _TFieldValue& value : Values())
        widths.push_back(FireBirdBulkWidth(value));
    return widths;
}

// The first row also writes a .sql file that describes the load; every row then becomes one
// fixed-width line. The table definition uses the widths of the first row, so later rows must
// bring the same fields in the same order and with the same sizes.
void TDACSaver::AppendToFireBirdBulk(const QString& aTableName, const QString& aIDName,
                                     const QString& aIDValue, bool aFirst) {
    const std::vector<int32_t> widths = FireBirdBulkWidths();
    if (aFirst) {
        const QString externalTable = FireBirdExternalTableName(aTableName, NewGUIDPlain());
        WriteTextFile(WithExtension(FBulkFilePath, QStringLiteral(".sql")),
                      {externalTable,
                       FireBirdDefinitionStatement(externalTable, FBulkFilePath, aIDName, Values(), widths),
                       FireBirdLoadStatement(aTableName, externalTable, aIDName, Values())},
                      "AppendToFireBirdBulk");
        OpenBulkFile();
    }
    WriteBulkLine(FireBirdBulkLine(aIDValue, Values(), widths));
}

// Creates an external table over the data file, copies its rows into the real table, drops the
// external table and deletes both files. The files are deleted on every path once the statements
// start, including a failing one.
void TDACSaver::BulkLoadToFireBird() {
    Assert(!FBulkTableName.isEmpty(), Method("BulkLoadToFireBird", QStringLiteral("No bulk table")));
    Assert(!FBulkFileOpen, Method("BulkLoadToFireBird", QStringLiteral("Bulk file still open")));
    Assert(!FBulkFilePath.isEmpty(), Method("BulkLoadToFireBird", QStringLiteral("No bulk file")));
    const QString sqlPath = WithExtension(FBulkFilePath, QStringLiteral(".sql"));
    const QStringList lines = LoadFromFile(sqlPath, QStringLiteral("\n"), true).split(QLatin1Char('\n'));
    Assert(lines.size() >= 3, Method("BulkLoadToFireBird", QStringLiteral("Incomplete statement file")));
    // The table name contains a new GUID, so it cannot be rebuilt here and has to come from the
    // file.
    const QString dropStatement = Format("drop table %s", {lines[0]});
    try {
        FDB->ExecuteDirect(lines[1]);
        try {
            FDB->ExecuteDirect(lines[2]);
        } catch (Exception& e) {
            e.SetMessage(QStringLiteral("Could not insert records, firebird.conf file may not be configured "
                                        "properly, must have ExternalFileAccess = Full. (Exception=") +
                         e.Message() + QLatin1Char(')'));
            throw;
        }
    } catch (...) {
        // The first failure is the one to report; a table that was never made cannot be dropped.
        try {
            FDB->ExecuteDirect(dropStatement);
        } catch (const Exception&) {
        }
        DeleteFileIfThere(FBulkFilePath);
        DeleteFileIfThere(sqlPath);
        throw;
    }
    const auto removeFiles = [&] {
        DeleteFileIfThere(FBulkFilePath);
        DeleteFileIfThere(sqlPath);
    };
    // The rows are already inserted at this point; a failing drop is still reported, but only
    // after the files are gone.
    try {
        FDB->ExecuteDirect(dropStatement);
    } catch (...) {
        removeFiles();
        throw;
    }
    removeFiles();
}

// The first row also writes the control file, which tells SQL*Loader the table and the fields; it
// is built from the fields of that row, so later rows must have the same ones in the same order.
void TDACSaver::AppendToOracleBulk(const QString& aIDName, const QString& aIDValue, bool aFirst) {
    if (aFirst) {
        WriteTextFile(WithExtension(FBulkFilePath, QStringLiteral(".ctl")),
                      OracleControlFile(FBulkTableName, aIDName, Values()), "AppendToOracleBulk");
        OpenBulkFile();
    }
    WriteBulkLine(OracleDataLine(aIDValue, Values()).toUtf8());
}

void TDACSaver::BulkLoadToOracle() {
    Assert(!FBulkTableName.isEmpty(), Method("BulkLoadToOracle", QStringLiteral("No bulk table")));
    Assert(!FBulkFileOpen, Method("BulkLoadToOracle", QStringLiteral("Bulk file still open")));
    Assert(!FBulkFilePath.isEmpty(), Method("BulkLoadToOracle", QStringLiteral("No bulk file")));
    const QString controlPath = WithExtension(FBulkFilePath, QStringLiteral(".ctl"));
    const QString logPath = WithExtension(FBulkFilePath, QStringLiteral(".log"));
    const QString badPath = WithExtension(FBulkFilePath, QStringLiteral(".bad"));
    // Results are judged below by the log and the bad file, so leftovers of these names must not
    // be there when the loader starts.
    DeleteFileIfThere(logPath);
    DeleteFileIfThere(badPath);
    const QString paramLine = OracleParameterLine(FDB->UserName(), FDB->Password(), FDB->DBPath(),
                                                  controlPath, FBulkFilePath, logPath, badPath);
    const int exitCode = ExecuteExternal(QStringLiteral("SQLLDR"), paramLine,
                                         QFileInfo(controlPath).absolutePath(), TShowWindow::swHide, true);
    // SQL*Loader writes rejected records to the bad file, so its mere existence means that rows
    // are missing. All four conditions must hold: exit code 0, no bad file, and neither error
    // prefix in the log.
    const bool loaded = exitCode == 0 && !QFile::exists(badPath) &&
                        !FindInFile(logPath, QStringLiteral("ORA-"), false) &&
                        !FindInFile(logPath, QStringLiteral("SQL*Loader-"), false);
    if (!loaded) {
        // The message is shown to the user, so it never carries the password.
        const QString shownLine = OracleParameterLine(FDB->UserName(), QStringLiteral("*****"), FDB->DBPath(),
                                                      controlPath, FBulkFilePath, logPath, badPath);
        throw Exception(QStringLiteral("Errors while loading ") + DoubleQuotedStr(shownLine) +
                        QStringLiteral(".\r\r(See log file ") + DoubleQuotedStr(logPath) +
                        Format(", loadresult=%d)", {exitCode}));
    }
    // Reached only after a clean load. After a failure the data, control and log files stay,
    // because the message sends the user to the log. The bad file needs no deletion here, since
    // its absence is part of success.
    DeleteFileIfThere(FBulkFilePath);
    DeleteFileIfThere(controlPath);
    DeleteFileIfThere(logPath);
}

// The first line of the file names the columns and the data follows in the same order, so the
// header must be written right after opening.
void TDACSaver::AppendToPostgresBulk(const QString& aIDName, const QString& aIDValue, bool aFirst) {
    if (aFirst) {
        OpenBulkFile();
        WriteBulkLine(PostgresHeaderLine(aIDName, Values()).toUtf8());
    }
    WriteBulkLine(PostgresDataLine(aIDValue, Values()).toUtf8());
}

namespace {

// The batch file is the loader's command on Windows; elsewhere psql runs with the same arguments and
// its error output goes to the same file. No shell is involved, so no value can become a command.
void RunPostgresStep(const QString& aPsqlPath, const TDACDatabase& aDB) {
#ifdef Q_OS_WIN
    Q_UNUSED(aPsqlPath);
    Q_UNUSED(aDB);
    ExecuteExternal(PgBatchFile, QString(), QStringLiteral("."), TShowWindow::swHide, true);
#else
    QProcess process;
    process.setWorkingDirectory(QStringLiteral("."));
    process.setStandardOutputFile(QProcess::nullDevice());
    // QProcess truncates this file at each start, so it holds the output of the current step only.
    // The caller judges the step by whether the file is empty.
    process.setStandardErrorFile(PgErrorFile);
    process.start(aPsqlPath, {QStringLiteral("-h"), aDB.DBHost(), QStringLiteral("-d"), aDB.DBPath(),
                              QStringLiteral("-U"), aDB.UserName(), QStringLiteral("-p"),
                              QString::number(PostgresPort), QStringLiteral("-f"), PgSqlFile});
    if (!process.waitForStarted(-1))
        throw Exception(Format("Could not create process for \"%s\" on \"%s\"", {aPsqlPath, "."}));
    // waitForFinished returns false after 500 ms while psql is still running, so events are
    // processed about twice a second and the application stays responsive during a long load.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(500))
        PlatformServices::Get().ProcessEvents();
#endif
}

} // namespace

// Writes one batch file and then runs the statements one by one, each through the same SQL file.
// All paths and names must be set before, as asserted here.
void TDACSaver::BulkLoadToPostgres() {
    Assert(!FBulkTableName.isEmpty(), Method("BulkLoadToPostgres", QStringLiteral("No bulk table")));
    Assert(!FBulkLoaderPathPostgres.isEmpty(),
           Method("BulkLoadToPostgres", QStringLiteral("BulkLoaderPathPostgres not set")));
    Assert(!FBulkFileOpen, Method("BulkLoadToPostgres", QStringLiteral("Bulk file still open")));
    Assert(!FBulkFilePath.isEmpty(), Method("BulkLoadToPostgres", QStringLiteral("No bulk file")));
    WriteTextFile(PgBatchFile,
                  PostgresBatchFile(FDB->DBHost(), FDB->DBPath(), FDB->UserName(), FBulkLoaderPathPostgres,
                                    PgSqlFile, PgErrorFile),
                  "BulkLoadToPostgres");
    for (const QString& statement : PostgresStatements(FBulkTableName, NewGUIDPlain(), FBulkFilePath)) {
        // Overwrites the previous statement. With one statement per run, an error stops the
        // sequence before the next one and can be assigned to its statement.
        WriteTextFile(PgSqlFile, {statement}, "BulkLoadToPostgres");
        RunPostgresStep(FBulkLoaderPathPostgres, *FDB);
        // Any output on the error channel counts as failure, even a notice. The files are then
        // left in place, so the SQL file still shows the statement that failed.
        if (FileSize(PgErrorFile) > 0)
            throw Exception(Format("%s.%s: Error in command : %s, (Error=%s)",
                                   {ClassName, "BulkLoadToPostgres", PgSqlFile,
                                    LoadFromFile(PgErrorFile, QStringLiteral(", "), false)}));
    }
    // Reached only when every statement ran without error output.
    DeleteFileIfThere(FBulkFilePath);
    DeleteFileIfThere(PgBatchFile);
    DeleteFileIfThere(PgSqlFile);
    DeleteFileIfThere(PgErrorFile);
}
