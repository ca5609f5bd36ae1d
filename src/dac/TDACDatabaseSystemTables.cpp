/*
 * Keeps the bookkeeping stored inside the database: the single SYSDBINFO row with two version
 * numbers and a name, and SYSTABLES with one ID counter per table. New IDs come from raising a
 * counter inside a transaction, and two methods bring counters back in line with the IDs in use.
 * FSysTablesThere and FNewIDTables remember what is known to exist, so GetNewID need not ask
 * again. Update scripts run statement by statement and raise the version only at the end. The file
 * backup closes the attachment for the copy and then reopens it, even when the copy fails.
 */
#include "TDACDatabase.h"

#include "FileUtils.h"
#include "Format.h"
#include "PlatformServices.h"
#include "ScriptLines.h"
#include "SpecialStrUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <exception>

namespace {

constexpr const char* CN = TDACDatabase::ClassName;
constexpr const char* SYSDBINFO = "SYSDBINFO";
constexpr const char* DBVERSION = "DBVERSION";
constexpr const char* DBVERSIONDATA = "DBVERSIONDATA";
constexpr const char* DBNAME = "DBNAME";
constexpr const char* SYSTABLES = "SYSTABLES";
constexpr const char* TABLENAME = "TABLENAME";
constexpr const char* HIGHESTID = "HIGHESTID";
constexpr const char* TABLEID = "TABLEID";
constexpr int kMaxNameLength = 31;
// A new counter is stored as kFirstID - 1 = -1, so the first increment by 1 yields 0.
constexpr int kFirstID = 0;
constexpr unsigned long kReconnectPauseMs = 1000;

QString S(const char* aText) {
    return QString::fromLatin1(aText);
}

// -1 when the value is absent or not a number, as an unreadable version is reported.
int32_t VersionValue(const QVariant& aValue) {
    // A null value can convert to 0 and would then pass for version 0, so it is tested first.
    if (aValue.isNull())
        return -1;
    bool ok = false;
    const int32_t result = aValue.toInt(&ok);
    return ok ? result : -1;
}

void AssertName(const QString& aName, const char* aWhat, const char* aMethod) {
    Assert(aName.size() >= 1 && aName.size() <= kMaxNameLength,
           Format("%s.%s: %s must have 1 to %d characters", {CN, aMethod, aWhat, kMaxNameLength}));
}

} // namespace

// True only when there is exactly one row, both version columns can be read and the name is not
// empty. The version values are thrown away: reading them just proves that the columns exist. A
// failure of whatever kind counts as no.
bool TDACDatabase::InquireSysDbInfo() {
    try {
        if (SingleValueFetch(S("COUNT(*)"), S(SYSDBINFO), QString()).toInt() != 1)
            return false;
        SingleValueFetch(S(DBVERSION), S(SYSDBINFO), QString());
        SingleValueFetch(S(DBVERSIONDATA), S(SYSDBINFO), QString());
        return !SingleValueFetch(S(DBNAME), S(SYSDBINFO), QString()).toString().isEmpty();
    } catch (...) {
        return false;
    }
}

// Completes SYSDBINFO from what is there: no table, an empty one, or a row lacking some columns. A
// version column that can be read is left alone; the starting values go only into a new row or a
// newly added column.
void TDACDatabase::EnsureSysDbInfo(int32_t aStartingVersion, int32_t aStartingVersionData,
                                   const QString& aDBName) {
    CheckConnectStatus(true);
    int32_t count = 0;
    try {
        count = SingleValueFetch(S("COUNT(*)"), S(SYSDBINFO), QString()).toInt();
    } catch (const Exception&) {
        ExecuteDirect(Format("CREATE TABLE %s (%s INTEGER, %s INTEGER, %s VARCHAR(255))",
                             {SYSDBINFO, DBVERSION, DBVERSIONDATA, DBNAME}));
        count = 0;
    }
    if (count == 0) {
        ExecuteDirect(Format("INSERT INTO %s (%s, %s, %s) VALUES (%d, %d, %s)",
                             {SYSDBINFO, DBVERSION, DBVERSIONDATA, DBNAME, aStartingVersion,
                              aStartingVersionData, QuotedStr(aDBName)}));
        return;
    }
    // The updates below have no WHERE clause and would change all the rows, so a second row stops
    // the method here.
    if (count > 1)
        throw Exception(Format("%s.%s : Expected exactly one record in table %s, found %d records.",
                               {CN, "EnsureSysDbInfo", SYSDBINFO, count}));
    const std::pair<const char*, int32_t> versions[] = {{DBVERSION, aStartingVersion},
                                                        {DBVERSIONDATA, aStartingVersionData}};
    for (const auto& [column, start] : versions) {
        try {
            SingleValueFetch(S(column), S(SYSDBINFO), QString());
        } catch (const Exception&) {
            ExecuteDirect(Format("ALTER TABLE %s ADD %s INTEGER", {SYSDBINFO, column}));
            // The added column is null in the existing row until this update fills it.
            ExecuteDirect(Format("UPDATE %s SET %s=%d", {SYSDBINFO, column, start}));
        }
    }
    const QString setName = Format("UPDATE %s SET %s=%s", {SYSDBINFO, DBNAME, QuotedStr(aDBName)});
    QString stored;
    try {
        stored = SingleValueFetch(S(DBNAME), S(SYSDBINFO), QString()).toString();
    } catch (const Exception&) {
        ExecuteDirect(Format("ALTER TABLE %s ADD %s VARCHAR(255)", {SYSDBINFO, DBNAME}));
        ExecuteDirect(setName);
        return;
    }
    // A stored name that differs only in case is kept.
    if (stored.toUpper() != aDBName.toUpper())
        ExecuteDirect(setName);
}

int32_t TDACDatabase::DBVersion() {
    CheckConnectStatus(true);
    // A missing table or column ends in -1 too, just like an unreadable value.
    try {
        return VersionValue(SingleValueFetch(S(DBVERSION), S(SYSDBINFO), QString()));
    } catch (const Exception&) {
        return -1;
    }
}

int32_t TDACDatabase::DBVersionData() {
    CheckConnectStatus(true);
    try {
        return VersionValue(SingleValueFetch(S(DBVERSIONDATA), S(SYSDBINFO), QString()));
    } catch (const Exception&) {
        return -1;
    }
}

QString TDACDatabase::DBName() {
    CheckConnectStatus(true);
    try {
        return SingleValueFetch(S(DBNAME), S(SYSDBINFO), QString()).toString();
    } catch (const Exception&) {
        return QString();
    }
}

// Runs the script in order and returns the version read afterwards. The number rises only after
// the last statement has succeeded, say from 41 to 42, so a script that fails midway does not
// reach that step. No transaction is opened here, so this method does not itself undo the
// statements already run.
int32_t TDACDatabase::SingleVersionUpdate(const QStringList& aSQLList, bool aIncVersion) {
    CheckConnectStatus(true);
    QString statement;
    try {
        for (const TUpdateStatement& step : UpdateScriptStatements(aSQLList)) {
            statement = step.SQL;
            // Such a step needs a fresh attachment, so the old one is closed, a second passes and
            // a new one is opened before its statement runs.
            if (step.Reconnect) {
                CloseAttachment();
                QThread::msleep(kReconnectPauseMs);
                ReopenAttachment();
            }
            ExecuteDirect(statement);
            PlatformServices::Get().ProcessEvents();
        }
        // Emptied so that a failure of the version update is not reported with the script's last
        // statement.
        statement.clear();
        if (aIncVersion)
            ExecuteDirect(Format("UPDATE %s SET %s=%d", {SYSDBINFO, DBVERSION, DBVersion() + 1}));
        return DBVersion();
    } catch (const Exception& e) {
        PlatformServices::Get().MessageDlg(
            QStringLiteral("Database update error !\rReport the following error message to technical "
                           "support:\r\rSQL= \"") +
                statement + QStringLiteral("\", Message= \"") + e.Message() + QLatin1Char('"'),
            TMsgDlgType::mtError, mbOK);
        throw;
    }
}

void TDACDatabase::RunSQLFile(const QString& aFilePath) {
    CheckConnectStatus(true);
    Assert(QFileInfo(aFilePath).isFile(),
           Format("%s.%s: File \"%s\" does not exist", {CN, "RunSQLFile", aFilePath}));
    QFile file(aFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(Format("Cannot access file \"%s\" from %s.%s. (SystemMsg=\"%s\")",
                               {aFilePath, CN, "RunSQLFile", file.errorString()}));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    // Lines are handed over one by one, so a statement has to fit on a single line. A line that
    // yields no statement is skipped, and the first failure ends the run.
    while (in.readLineInto(&line)) {
        if (const std::optional<QString> statement = SQLFileStatement(line, aFilePath))
            ExecuteDirect(*statement);
    }
}

void TDACDatabase::CreateSysTables() {
    const char* highestType = IsFirebirdEngine() ? "BIGINT" : "INTEGER";
    // Both name columns are as wide as the longest name AssertName accepts.
    ExecuteDirect(
        Format("CREATE TABLE %s (%s VARCHAR(%d) NOT NULL, %s %s, %s VARCHAR(%d))",
               {SYSTABLES, TABLENAME, kMaxNameLength, HIGHESTID, highestType, TABLEID, kMaxNameLength}));
    ExecuteDirect(
        Format("ALTER TABLE %s ADD CONSTRAINT %s_PK PRIMARY KEY (%s)", {SYSTABLES, SYSTABLES, TABLENAME}));
    // Set last, so a failed CREATE or ALTER does not make the table count as present.
    FSysTablesThere = true;
}

int64_t TDACDatabase::GetNewID(const QString& aTableName, const QString& aIDFieldName) {
    return GetNewID(aTableName, aIDFieldName, 1, false);
}

// Raises the table's counter by aIncrement and returns the new value, which is the highest ID
// reserved. With the counter at 57, an increment of 10 returns 67 and reserves 58 to 67.
int64_t TDACDatabase::GetNewID(const QString& aTableName, const QString& aIDFieldName, int32_t aIncrement,
                               bool aResetFirst) {
    CheckConnectStatus(true);
    AssertName(aTableName, "Table name", "GetNewID");
    AssertName(aIDFieldName, "ID field name", "GetNewID");
    Assert(aIncrement >= 1, Format("%s.%s: Increment must be at least 1", {CN, "GetNewID"}));
    // With trimming and upper case, "orders " and "ORDERS" share one counter.
    const QString table = aTableName.trimmed().toUpper();
    const QString quoted = QuotedStr(table);
    const QString where = Format("%s=%s", {TABLENAME, quoted});
    if (!FSysTablesThere)
        CreateSysTables();
    // The counter row is looked up, and made if absent, only until the table is in FNewIDTables.
    if (!FNewIDTables.contains(table)) {
        if (SingleValueFetch(S("COUNT(*)"), S(SYSTABLES), where).toInt() == 0)
            ExecuteDirect(Format("INSERT INTO %s (%s, %s, %s) VALUES(%s, %d, %s)",
                                 {SYSTABLES, TABLENAME, HIGHESTID, TABLEID, quoted, kFirstID - 1,
                                  QuotedStr(aIDFieldName.trimmed().toUpper())}));
        FNewIDTables.append(table);
    }
    StartTransaction();
    try {
        if (aResetFirst)
            ResetHighestID(aTableName);
        // The update comes before the read because it locks the row until the commit; reading
        // first would let two clients get the same number.
        ExecuteDirect(Format("UPDATE %s SET %s=%s+%d WHERE %s=%s",
                             {SYSTABLES, HIGHESTID, HIGHESTID, aIncrement, TABLENAME, quoted}));
        const int64_t result = SingleValueFetch(S(HIGHESTID), S(SYSTABLES), where).toLongLong();
        Commit();
        return result;
    } catch (...) {
        // With the connection lost or no transaction open any more, a rollback would fail and hide
        // the first error.
        if (Connected() && FTransactionDepth > 0)
            Rollback();
        throw;
    }
}

// Sets the counter to the highest ID in use, taken from the column recorded in TABLEID; a highest
// ID of 57 makes 58 the next one. GetNewID calls this inside its own transaction, so the one
// started here is then nested.
void TDACDatabase::ResetHighestID(const QString& aTableName) {
    CheckConnectStatus(true);
    AssertName(aTableName, "Table name", "ResetHighestID");
    Assert(FSysTablesThere, Format("%s.%s: Table %s does not exist", {CN, "ResetHighestID", SYSTABLES}));
    const QString table = aTableName.trimmed().toUpper();
    const QString quoted = QuotedStr(table);
    const QString idColumn =
        SingleValueFetch(S(TABLEID), S(SYSTABLES), Format("%s=%s", {TABLENAME, quoted})).toString();
    StartTransaction();
    try {
        ExecuteDirect(Format("UPDATE %s SET %s=(select max(%s) from %s) WHERE %s=%s",
                             {SYSTABLES, HIGHESTID, idColumn, table, TABLENAME, quoted}));
        // The maximum of an empty table is null, and null plus an increment stays null. With 0 the
        // next ID is 1.
        ExecuteDirect(Format("UPDATE %s SET %s=0 WHERE %s=%s and %s is null",
                             {SYSTABLES, HIGHESTID, TABLENAME, quoted, HIGHESTID}));
        Commit();
    } catch (...) {
        if (Connected() && FTransactionDepth > 0)
            Rollback();
        throw;
    }
}

// Corrects the selected counters in either direction: a counter of 120 over a highest ID of 95
// goes back to 95. An empty table gives -1, so its next ID is 0.
void TDACDatabase::UpdateSysTables() {
    CheckConnectStatus(true);
    std::unique_ptr<TDACQuery> rows =
        OpenQuery(Format("SELECT %s, %s, %s FROM %s WHERE %s>=%d AND %s IS NOT NULL ORDER BY %s",
                         {TABLENAME, HIGHESTID, TABLEID, SYSTABLES, HIGHESTID, -1, TABLEID, TABLENAME}));
    const int tableColumn = rows->FieldByName(S(TABLENAME));
    const int highestColumn = rows->FieldByName(S(HIGHESTID));
    const int idColumn = rows->FieldByName(S(TABLEID));
    for (; !rows->Eof(); rows->Next()) {
        const QString table = rows->AsString(tableColumn);
        const int64_t highest = rows->AsLargeInt(highestColumn);
        std::unique_ptr<TDACQuery> maximum =
            OpenQuery(Format("SELECT MAX(%s) AS %s FROM %s", {rows->AsString(idColumn), HIGHESTID, table}));
        const int64_t wanted = maximum->IsNull(0) ? -1 : maximum->AsLargeInt(0);
        // Releases the query on the table before the counter is updated.
        maximum.reset();
        if (wanted != highest) {
            const int32_t changed = ExecuteDirect(
                Format("UPDATE %s SET %s=%d WHERE %s=%s",
                       {SYSTABLES, HIGHESTID, static_cast<long long>(wanted), TABLENAME, QuotedStr(table)}));
            Assert(changed == 1, Format("%s.%s: Expected one updated row for table %s, got %d",
                                        {CN, "UpdateSysTables", table, changed}));
        }
    }
}

// An empty result means that this database type gets no backup here; a failed backup throws
// instead.
QString TDACDatabase::CreateDBBackupFile(int32_t aVersionNo) {
    CheckConnectStatus(true);
    switch (FDBType) {
    case dtDBXInterBase:
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        break;
    case dtFirebirdServer:
        return CreateServerBackupFile(aVersionNo, QDateTimeFromDateTime(ServerDateTime()));
    default:
        return QString();
    }
    const QDateTime now = QDateTimeFromDateTime(ServerDateTime());
    const QFileInfo info(FDBPath);
    // At version 7, "app.fdb" becomes "app_Backup_v7_", then 14 digits of date and time, then
    // ".fdb".
    const QString base = info.suffix().isEmpty()
                             ? FDBPath
                             : FDBPath.left(FDBPath.size() - static_cast<int>(info.suffix().size()) - 1);
    const QString backup = base + Format("_Backup_v%d_%.4d%.2d%.2d%.2d%.2d%.2d.fdb",
                                         {aVersionNo, now.date().year(), now.date().month(), now.date().day(),
                                          now.time().hour(), now.time().minute(), now.time().second()});
    // The engine must let go of the file for a consistent copy; the file lock stays held meanwhile.
    CloseAttachment();
    // Keeps a copy error until the attachment is open again, so the caller does not receive it
    // with the database detached.
    std::exception_ptr copyError;
    try {
        FileCopy(FDBPath, backup);
    } catch (...) {
        copyError = std::current_exception();
    }
    ReopenAttachment();
    if (copyError)
        std::rethrow_exception(copyError);
    return backup;
}
