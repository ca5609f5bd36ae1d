/*
 * Keeps one database connection and offers connecting, counted transactions, queries, text
 * conversions for the SQL dialect and readable error texts on top of it. Connect stores the
 * settings, prepares the dialect, opens the attachment and lets an updater work on it; Disconnect
 * ends the transaction, the attachment and the file lock in that order. Queries and commands join
 * the open transaction when FTransactionDepth is above 0 and otherwise start their own. A failing
 * statement leaves with its SQL appended to the message, which ClassifyError cuts off again before
 * it reads the engine's words.
 */
#include "TDACDatabase.h"

#include "Format.h"
#include "PlatformServices.h"
#include "SpecialStrUtils.h"
#include "TFileLock.h"
#include "TLogging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

constexpr const char* CN = TDACDatabase::ClassName;

#ifdef Q_OS_WIN
constexpr const char* kClientLibraryName = "fbclient.dll";
#else
constexpr const char* kClientLibraryName = "libfbclient.so";
#endif

QString Method(const char* aFormat, const char* aMethod) {
    return Format(QString::fromLatin1(aFormat), {CN, aMethod});
}

bool FileExists(const QString& aPath) {
    const QFileInfo info(aPath);
    return info.exists() && info.isFile();
}

QString IncludeTrailingPathDelimiter(const QString& aDir) {
    return aDir.endsWith(QLatin1Char('/')) || aDir.endsWith(QDir::separator()) ? aDir
                                                                               : aDir + QLatin1Char('/');
}

// Restores the process's PATH and current folder when the open around which they changed ends.
class TProcessStateGuard {
public:
    // The constructor takes the snapshot, so the guard has to exist before PATH or the folder is
    // changed. FHadPath is kept apart because qgetenv returns an empty array both for an unset and
    // for an empty PATH.
    TProcessStateGuard()
        : FHadPath(qEnvironmentVariableIsSet("PATH")), FPath(qgetenv("PATH")),
          FCurrentDir(QDir::currentPath()) {}
    ~TProcessStateGuard() {
        QDir::setCurrent(FCurrentDir);
        if (FHadPath)
            qputenv("PATH", FPath);
        else
            qunsetenv("PATH");
    }
    TProcessStateGuard(const TProcessStateGuard&) = delete;
    TProcessStateGuard& operator=(const TProcessStateGuard&) = delete;

private:
    bool FHadPath;
    QByteArray FPath;
    QString FCurrentDir;
};

// The dialect's date format in Qt's letters: in a date, "m" is the month.
QString QtDateFormat(const QString& aFormat) {
    // Qt reads a lower case m as minutes and knows years and days only in lower case: "dd/mm/yyyy"
    // becomes "dd/MM/yyyy" and "YYYY-MM-DD" becomes "yyyy-MM-dd". A time format must not pass
    // through here, since its mm would turn into the month.
    QString result = aFormat;
    for (QChar& c : result) {
        if (c == QLatin1Char('m'))
            c = QLatin1Char('M');
        else if (c == QLatin1Char('Y'))
            c = QLatin1Char('y');
        else if (c == QLatin1Char('D'))
            c = QLatin1Char('d');
    }
    return result;
}

} // namespace

// Sorts the kinds by the accessor that hands out their connection: 1 for DBXDatabase, 2 for
// FDDatabase, 0 for no kind chosen. The switch has no default, so a compiler can warn when a new
// kind is left out; a value outside the enum reaches the exception below.
int ConnectionFamily(TDACServerDBType aType) {
    switch (aType) {
    case dtUnknown:
        return 0;
    case dtDBXInterBase:
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtDBXOracle:
    case dtDBXOpenODBCMSAccess:
    case dtDBXPostgreSQL:
    case dtFirebirdServer:
        return 1;
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        return 2;
    }
    throw Exception(QStringLiteral("Unknown TDACServerDBType type"));
}

bool IsLockFileDBType(TDACServerDBType aType) {
    return aType == dtDBXFirebirdEmbeddedLckFile || aType == dtFDFirebirdEmbeddedLckFile;
}

TDACDatabase::TDACDatabase() {
    SetServerBoolTrue(QStringLiteral("YES"));
    SetServerBoolFalse(QStringLiteral("NO"));
}

TDACDatabase::~TDACDatabase() {
    try {
        Disconnect();
    } catch (...) {
        // A destructor cannot report; the engine drops what is left with the attachment.
    }
}

QString TDACDatabase::QuotedStr(const QString& aText) {
    return ::QuotedStr(aText);
}

bool TDACDatabase::IsEmbeddedFirebird() const {
    return FDBType == dtDBXFirebirdEmbedded || FDBType == dtDBXFirebirdEmbeddedLckFile ||
           FDBType == dtFDFirebirdEmbedded || FDBType == dtFDFirebirdEmbeddedLckFile;
}

bool TDACDatabase::IsFirebirdEngine() const {
    return IsEmbeddedFirebird() || FDBType == dtFirebirdServer;
}

// Throws on every path, so a case that ends in this call needs no break.
void TDACDatabase::RaiseNotAvailable(const char* aMethod) const {
    throw Exception(Format("%s.%s: The database kind %d is not available on this platform",
                           {CN, aMethod, static_cast<int>(FDBType)}));
}

// ---------------------------------------------------------------------------------------------------
// Connection

bool TDACDatabase::Connected() const {
    return FConnection && FConnection->Attached();
}

// Gives null while nothing is connected; only a kind of another family raises. The same holds for
// FDDatabase.
TFbAttachment* TDACDatabase::DBXDatabase() const {
    if (ConnectionFamily(FDBType) != 1)
        throw Exception(Method("%s.%s : Unknown TDACConnectionType", "GetDBXDatabase"));
    return FConnection.get();
}

TFbAttachment* TDACDatabase::FDDatabase() const {
    if (ConnectionFamily(FDBType) != 2)
        throw Exception(Method("%s.%s : Unknown TDACConnectionType", "GetFDDatabase"));
    return FConnection.get();
}

// The kind is checked before the connection, so after a normal return it is neither dtUnknown nor
// a value outside the enum.
void TDACDatabase::CheckConnectStatus(bool aMustBeConnected) const {
    if (ConnectionFamily(FDBType) == 0)
        throw Exception(Method("%s.%s : Unknown TDACConnectionType", "CheckConnectStatus"));
    if (aMustBeConnected && !Connected())
        throw Exception(Method("%s.%s: Database connection does not exist.", "CheckConnectStatus"));
    if (!aMustBeConnected && Connected())
        throw Exception(
            Method("%s.%s: Database connection already exists, disconnect first", "CheckConnectStatus"));
}

void TDACDatabase::SetServerBoolTrue(const QString& aValue) {
    FBoolTrue = TrimStr(aValue);
    // FBoolSize is the length of the longer text, so each setter works it out anew: YES and NO
    // give 3, and changing YES to T leaves 2 for NO.
    FBoolSize = static_cast<int32_t>(std::max(FBoolTrue.size(), FBoolFalse.size()));
}

void TDACDatabase::SetServerBoolFalse(const QString& aValue) {
    FBoolFalse = TrimStr(aValue);
    FBoolSize = static_cast<int32_t>(std::max(FBoolTrue.size(), FBoolFalse.size()));
}

void TDACDatabase::Connect(TDACServerDBType aDBType, const QString& aHost, const QString& aPath,
                           const QString& aUserName, const QString& aPassword, bool aForceUpdates,
                           const QString& aClientDir) {
    Assert(!IsEmptyStr(aPath), Method("%s.%s: Path is empty", "Connect"));
    // The old connection has to end before the fields are overwritten, because Disconnect gives
    // back the file lock under the path in FDBPath. A Connect that fails later therefore does not
    // bring the former connection back.
    Disconnect();
    FDBType = aDBType;
    FDBHost = aHost;
    FDBPath = aPath;
    FUserName = aUserName;
    FPassword = aPassword;
    FClientDir = aClientDir;

    TBusyCursorGuard busy;
    const auto requireNoClientDir = [&] {
        Assert(IsEmptyStr(FClientDir),
               Method("%s.%s: A client directory cannot be used for this DBType", "Connect"));
    };
    const auto expandExistingPath = [&] {
        // The path is made absolute while the current folder is still the caller's;
        // ConnectEmbeddedFirebird may switch to the client folder, where a relative path would
        // point to another file.
        FDBPath = QFileInfo(FDBPath).absoluteFilePath();
        if (!FileExists(FDBPath))
            throw Exception(Format("File \"%s\" does not exist", {FDBPath}));
    };
    switch (aDBType) {
    case dtUnknown:
        throw Exception(Method("%s.%s: DBType=Unknown is illegal", "Connect"));
    case dtDBXInterBase:
        requireNoClientDir();
        expandExistingPath();
        ConfigureFirebird("SetInterBase");
        RaiseNotAvailable("Connect");
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        expandExistingPath();
        ConnectEmbeddedFirebird();
        break;
    case dtFirebirdServer:
        requireNoClientDir();
        ConnectFirebirdServer();
        break;
    case dtDBXOracle:
        ConfigureDialect(QLatin1Char('/'), QStringLiteral("dd/mm/yyyy"), QLatin1Char(':'),
                         QStringLiteral("hh:mm:ss.zzz"), QLatin1Char('.'));
        FSessionSettings = {QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"),
                            QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS'")};
        RaiseNotAvailable("Connect");
    case dtDBXOpenODBCMSAccess:
        requireNoClientDir();
        expandExistingPath();
        ConfigureDialect(QLatin1Char('-'), QStringLiteral("YYYY-MM-DD"), QLatin1Char(':'),
                         QStringLiteral("hh:mm:ss.zzz"), QLatin1Char('.'));
        RaiseNotAvailable("Connect");
    case dtDBXPostgreSQL:
        requireNoClientDir();
        RaiseNotAvailable("Connect");
    default:
        throw Exception(Method("%s.%s: Unknown DBType", "Connect"));
    }

    // The updater gets the version found in the database and works on the open connection. When it
    // returns false the connection is closed again and Connect still returns normally, so a caller
    // has to ask Connected.
    if (FDBUpdater) {
        const int32_t version = DBVersion();
        if (!FDBUpdater(*this, version, aForceUpdates))
            Disconnect();
    }
    if (Connected()) {
        // COUNT(*) gives a row even for an empty table, so an exception here means that the table
        // cannot be read, and it only clears the flag. The probe comes after the updater, which
        // may have created the table.
        try {
            SingleValueFetch(QStringLiteral("COUNT(*)"), QStringLiteral("SYSTABLES"), QString());
            FSysTablesThere = true;
        } catch (const Exception&) {
            FSysTablesThere = false;
        }
    }
}

// Lets the user pick a database file, so only file-based kinds pass. Cancelling returns false
// before the other Connect is called, and an existing connection stays open.
bool TDACDatabase::Connect(TDACServerDBType aDBType, const QString& aUserName, const QString& aPassword,
                           bool aForceUpdates, const QString& aClientDir) {
    switch (aDBType) {
    case dtDBXInterBase:
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        break;
    case dtUnknown:
        throw Exception(Method("%s.%s: DBType=Unknown is illegal", "Connect"));
    default:
        throw Exception(Method("%s.%s: Unknown TDACServerDBType", "Connect"));
    }
    const QString folder = FDBPath.isEmpty() ? QString() : QFileInfo(FDBPath).absolutePath();
    const QString path = PlatformServices::Get().OpenFileDialog(
        QStringLiteral("Open ") + QCoreApplication::applicationName() + QStringLiteral(" database"), folder,
        QStringLiteral("Firebird databases (*.fdb)|*.FDB|All files (*.*)|*.*"));
    if (path.isEmpty())
        return false;
    Connect(aDBType, QString(), path, aUserName, aPassword, aForceUpdates, aClientDir);
    return true;
}

void TDACDatabase::ConfigureDialect(QChar aDateSeparator, const QString& aShortDateFormat,
                                    QChar aTimeSeparator, const QString& aLongTimeFormat,
                                    QChar aDecimalSeparator) {
    FdtDateSeparator = aDateSeparator;
    FdtShortDateFormat = aShortDateFormat;
    FdtTimeSeparator = aTimeSeparator;
    FdtLongTimeFormat = aLongTimeFormat;
    FdtDecimalSeparator = aDecimalSeparator;
    // The list is emptied first so that a second Connect does not leave 24 names in it. The names
    // follow the application's default locale, not the database.
    FdtShortMonthNames.clear();
    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        FdtShortMonthNames << locale.monthName(month, QLocale::ShortFormat);
}

// Needs FDBType, FDBPath and the login to be set already; aMethod only names the caller in the
// error texts. It runs before the attachment is opened, so the dialect is ready when the updater
// starts.
void TDACDatabase::ConfigureFirebird(const char* aMethod) {
    if (FDBType != dtFirebirdServer)
        Assert(FileExists(FDBPath), Format("File \"%s\" does not exist", {FDBPath}));
    const QString emptyCredential =
        QStringLiteral("%s.%s : An empty %s will give problems when the user does not have admin rights");
    Assert(!IsEmptyStr(FUserName), Format(emptyCredential, {CN, aMethod, "UserName"}));
    Assert(!IsEmptyStr(FPassword), Format(emptyCredential, {CN, aMethod, "Password"}));
    ConfigureDialect(QLatin1Char('/'), QStringLiteral("yyyy/MM/dd"), QLatin1Char(':'),
                     QStringLiteral("hh:mm:ss.zzz"), QLatin1Char('.'));
    FSessionSettings.clear();
}

void TDACDatabase::ConnectEmbeddedFirebird() {
    const bool lockFile = IsLockFileDBType(FDBType);
    if (lockFile) {
        // TryLock stands outside the try block: when it raises, FLockHeld is not set here and the
        // handler below is not reached, so no lock is released that was never gained.
        TFileLock::GetSingleton().TryLock(FDBPath,
                                          Format("The database file \"%s\" is currently locked.", {FDBPath}));
        FLockHeld = true;
    }
    try {
        ConfigureFirebird(ConnectionFamily(FDBType) == 1 ? "SetDBXFirebirdEmbeddedDB"
                                                         : "SetFDFirebirdEmbeddedDB");
        if (IsEmptyStr(FClientDir)) {
            OpenAttachment(QDir::currentPath());
        } else {
            const QString library =
                IncludeTrailingPathDelimiter(FClientDir) + QString::fromLatin1(kClientLibraryName);
            if (!FileExists(library))
                throw Exception(Format("File \"%s\" does not exist", {library}));
            // The guard comes before the two changes and ends with this block, so PATH and folder
            // are back before the handler below runs. PATH is replaced whole: during the open it
            // holds the client folder alone.
            TProcessStateGuard restore;
            qputenv("PATH", QFile::encodeName(FClientDir));
            QDir::setCurrent(FClientDir);
            OpenAttachment(FClientDir);
        }
    } catch (...) {
        // A connection that did not open leaves the file free for the next attempt.
        if (FLockHeld) {
            // The flag goes first and a failing release is swallowed, so the caller gets the
            // reason why the connection did not open.
            FLockHeld = false;
            try {
                TFileLock::GetSingleton().ReleaseLock(FDBPath);
            } catch (const Exception&) {
            }
        }
        throw;
    }
}

void TDACDatabase::ConnectFirebirdServer() {
    ConfigureFirebird("SetFirebirdServerDB");
    ProbeServer();
    OpenAttachment(QString());
}

QString TDACDatabase::ServerConnectionString() const {
    // Host "db1/3051" and path "/data/x.fdb" give "db1/3051:/data/x.fdb", the form AttachRemote
    // takes.
    return FDBHost + QLatin1Char(':') + FDBPath;
}

void TDACDatabase::OpenAttachment(const QString& aReportedDir) {
    try {
        TFbConnectParams params;
        params.UserName = FUserName;
        params.Password = FPassword;
        params.Config = FConnectionConfig;
        if (FDBType == dtFirebirdServer) {
            params.ConnectTimeout = ServerConnectTimeoutSeconds;
            FConnection = TFbClient::Load(FClientDir).AttachRemote(ServerConnectionString(), params);
            return;
        }
        FConnection = TFbClient::Load(FClientDir).Attach(FDBPath, params);
    } catch (Exception& e) {
        // The exception is changed in place and passed on with a bare throw, which keeps its
        // class, so an EFbError still carries its error code.
        FConnection.reset();
        if (FDBType == dtFirebirdServer) {
            e.SetMessage(ServerConnectFailureText(e, FDBHost, FDBPath, FUserName));
            throw;
        }
        e.SetMessage(
            Format("Cannot connect with database file \"%s.\"\rCheck directory \"%s\", and for network "
                   "connections\rthat RemoteFileOpenAbility in firebird.conf file is set to 1.\r"
                   "(ErrorMessage = %s, ErrorClass = %s)",
                   {FDBPath, aReportedDir, e.Message(), e.ClassName()}));
        throw;
    }
}

void TDACDatabase::Disconnect() {
    if (!Connected())
        return;
    // The event comes first, while the database can still be used; if it raises, nothing has been
    // closed yet.
    if (FDBBeforeCloseEvent)
        FDBBeforeCloseEvent(*this);
    // The transaction goes before its attachment and is rolled back if it ends without Commit.
    // FConnection is emptied before Detach, so Connected gives false even when Detach raises.
    FTransaction.reset();
    FTransactionDepth = 0;
    std::unique_ptr<TFbAttachment> connection = std::move(FConnection);
    FNewIDTables.clear();
    const bool releaseLock = FLockHeld;
    FLockHeld = false;
    // The lock is kept until Detach has returned or raised, so that no other holder gets the file
    // while this attachment is still open.
    try {
        connection->Detach();
    } catch (...) {
        if (releaseLock)
            TFileLock::GetSingleton().ReleaseLock(FDBPath);
        throw;
    }
    if (releaseLock)
        TFileLock::GetSingleton().ReleaseLock(FDBPath);
}

// Unlike Disconnect this calls no event and keeps the file lock and the settings, so
// ReopenAttachment can open the same file without giving the lock away in between. A transaction
// ended here without Commit is rolled back.
void TDACDatabase::CloseAttachment() {
    FTransaction.reset();
    FTransactionDepth = 0;
    std::unique_ptr<TFbAttachment> connection = std::move(FConnection);
    if (connection)
        connection->Detach();
}

void TDACDatabase::ReopenAttachment() {
    if (IsEmptyStr(FClientDir) || FDBType == dtFirebirdServer) {
        OpenAttachment(QDir::currentPath());
        return;
    }
    TProcessStateGuard restore;
    qputenv("PATH", QFile::encodeName(FClientDir));
    QDir::setCurrent(FClientDir);
    OpenAttachment(FClientDir);
}

void TDACDatabase::CloneConnection(std::unique_ptr<TDACDatabase>& aDACDatabase) const {
    Assert(!aDACDatabase, Method("%s.%s: Target database object is already assigned", "CloneConnection"));
    auto clone = std::make_unique<TDACDatabase>();
    clone->SetServerBoolTrue(FBoolTrue);
    clone->SetServerBoolFalse(FBoolFalse);
    clone->SetConnectionConfig(FConnectionConfig);
    // The file lock belongs to this object, so the clone gets the plain kind and opens the same
    // file without asking for a lock. It has its own attachment and transactions and does not see
    // uncommitted work done here. The updater is not handed on.
    TDACServerDBType type = FDBType;
    if (type == dtDBXFirebirdEmbeddedLckFile)
        type = dtDBXFirebirdEmbedded;
    else if (type == dtFDFirebirdEmbeddedLckFile)
        type = dtFDFirebirdEmbedded;
    clone->Connect(type, FDBHost, FDBPath, FUserName, FPassword, false, FClientDir);
    aDACDatabase = std::move(clone);
}

TDACDatabase::TReaderSettings TDACDatabase::ReaderSettings() const {
    // The result holds copies of the settings, so ConnectReader can open its own attachment
    // without touching this object. Kinds with a file lock are swapped for the plain ones, because
    // ConnectReader refuses the others.
    CheckConnectStatus(true);
    TReaderSettings settings;
    settings.DBType = FDBType;
    if (settings.DBType == dtDBXFirebirdEmbeddedLckFile)
        settings.DBType = dtDBXFirebirdEmbedded;
    else if (settings.DBType == dtFDFirebirdEmbeddedLckFile)
        settings.DBType = dtFDFirebirdEmbedded;
    settings.Host = FDBHost;
    settings.Path = FDBPath;
    settings.UserName = FUserName;
    settings.Password = FPassword;
    settings.ClientDir = FClientDir;
    settings.Config = FConnectionConfig;
    settings.BoolTrue = FBoolTrue;
    settings.BoolFalse = FBoolFalse;
    return settings;
}

std::unique_ptr<TDACDatabase> TDACDatabase::ConnectReader(const TReaderSettings& aSettings) {
    // A shorter way than Connect, without updater, SYSTABLES probe or ProbeServer. PATH and the
    // current folder belong to the whole process and are not changed here, so other work in the
    // process is not disturbed by them.
    auto reader = std::make_unique<TDACDatabase>();
    reader->SetServerBoolTrue(aSettings.BoolTrue);
    reader->SetServerBoolFalse(aSettings.BoolFalse);
    reader->SetConnectionConfig(aSettings.Config);
    reader->FDBType = aSettings.DBType;
    reader->FDBHost = aSettings.Host;
    reader->FDBPath = aSettings.Path;
    reader->FUserName = aSettings.UserName;
    reader->FPassword = aSettings.Password;
    reader->FClientDir = aSettings.ClientDir;
    switch (aSettings.DBType) {
    case dtDBXFirebirdEmbedded:
    case dtFDFirebirdEmbedded:
    case dtFirebirdServer:
        reader->ConfigureFirebird("ConnectReader");
        reader->OpenAttachment(aSettings.ClientDir);
        return reader;
    default:
        throw Exception(Method("%s.%s: Unknown DBType", "ConnectReader"));
    }
}

// ---------------------------------------------------------------------------------------------------
// Transactions

void TDACDatabase::StartTransaction(TTransIsolationLevel) {
    CheckConnectStatus(true);
    // Calls may nest, but the engine sees one transaction: the first call starts it and later ones
    // only count. Start, Start, Commit, Commit takes the depth through 1, 2, 1, 0 and commits in
    // the engine at the last step. The depth grows only after the engine has started, so a failed
    // start leaves it at 0. The isolation argument is not used.
    if (FTransactionDepth == 0)
        FTransaction = FConnection->StartTransaction(false);
    ++FTransactionDepth;
}

void TDACDatabase::Commit() {
    CheckConnectStatus(true);
    Assert(FTransactionDepth > 0, Method("%s.%s: No transaction is active", "Commit"));
    // When the engine refuses the commit, the exception skips the lines below and the depth stays
    // 1, so Rollback can still be called to end this level.
    if (FTransactionDepth == 1) {
        FTransaction->Commit();
        FTransaction.reset();
    }
    --FTransactionDepth;
}

void TDACDatabase::Rollback() {
    CheckConnectStatus(true);
    Assert(FTransactionDepth > 0, Method("%s.%s: No transaction is active", "Rollback"));
    // Only the outermost call reaches the engine. An inner Rollback just lowers the depth, and the
    // work done at that level shares the fate of the outermost transaction.
    if (FTransactionDepth == 1) {
        // The counter ends also when the engine refuses, as the transaction is gone either way.
        std::shared_ptr<TFbTransaction> transaction = std::move(FTransaction);
        FTransactionDepth = 0;
        transaction->Rollback();
        return;
    }
    --FTransactionDepth;
}

bool TDACDatabase::InTransaction() const {
    CheckConnectStatus(true);
    return FTransactionDepth > 0;
}

// ---------------------------------------------------------------------------------------------------
// Statements and queries

void TDACDatabase::LogSQL(const QString& aSQL) const {
    if (!FSQLLogging)
        return;
    TLogging::LogTimeTaggedText(Format("SQL=%s", {aSQL}), 0);
}

namespace {
// EngineText looks for exactly this ending, so the two have to change together.
void AddSQLSuffix(Exception& e, const QString& aSQL) {
    e.SetMessage(Format("%s, SQL=\"%s\"", {e.Message(), aSQL}));
}
} // namespace

int32_t TDACDatabase::ExecuteDirect(const QString& aSQL) {
    CheckConnectStatus(true);
    LogSQL(aSQL);
    try {
        if (FTransactionDepth > 0)
            return static_cast<int32_t>(FConnection->Prepare(*FTransaction, aSQL)->Execute(*FTransaction));
        // With no transaction open the statement gets its own; if Prepare or Execute raises, it
        // ends without Commit and is rolled back.
        std::shared_ptr<TFbTransaction> transaction = FConnection->StartTransaction(false);
        const int64_t rows = FConnection->Prepare(*transaction, aSQL)->Execute(*transaction);
        transaction->Commit();
        return static_cast<int32_t>(rows);
    } catch (Exception& e) {
        AddSQLSuffix(e, aSQL);
        throw;
    }
}

void TDACDatabase::OpenCursorInto(const QString& aSQL, const QString& aReportedSQL, TDACQuery& aQuery) {
    try {
        aQuery.Close();
        if (FTransactionDepth > 0) {
            aQuery.Open(FConnection->OpenCursor(*FTransaction, aSQL), nullptr);
        } else {
            // The read-only transaction is handed to the query together with the cursor, since
            // rows are still fetched after this method returns. The branch above passes null, as
            // that transaction belongs to this object.
            std::shared_ptr<TFbTransaction> own = FConnection->StartTransaction(true);
            aQuery.Open(FConnection->OpenCursor(*own, aSQL), own);
        }
    } catch (Exception& e) {
        aQuery.Close();
        AddSQLSuffix(e, aReportedSQL);
        throw;
    }
}

void TDACDatabase::OpenQuery(const QStringList& aSQLList, std::unique_ptr<TDACQuery>& aQuery) {
    CheckConnectStatus(true);
    Assert(!aSQLList.isEmpty(), Method("%s.%s: empty SQLList", "OpenQuery"));
    const QString text = aSQLList.join(QStringLiteral("\r\n"));
    LogSQL(text);
    if (!aQuery)
        aQuery = std::make_unique<TDACQuery>();
    aQuery->SQL() = aSQLList;
    OpenCursorInto(text, aSQLList.join(QLatin1Char(' ')), *aQuery);
}

void TDACDatabase::OpenQuery(const QString& aSQLString, std::unique_ptr<TDACQuery>& aQuery) {
    CheckConnectStatus(true);
    Assert(!IsEmptyStr(aSQLString), Method("%s.%s: SQLString empty", "OpenQuery"));
    LogSQL(aSQLString);
    if (!aQuery)
        aQuery = std::make_unique<TDACQuery>();
    // The list version replaces the text, this one appends to it: a query that already holds
    // "SELECT * FROM T" and gets "WHERE ID = 1" runs both lines as one statement. Log and error
    // text show only the added part.
    aQuery->SQL().append(aSQLString);
    OpenCursorInto(aQuery->SQL().join(QStringLiteral("\r\n")), aSQLString, *aQuery);
}

std::unique_ptr<TDACQuery> TDACDatabase::OpenQuery(const QString& aSQLString) {
    std::unique_ptr<TDACQuery> query;
    OpenQuery(aSQLString, query);
    return query;
}

int32_t TDACDatabase::CountOfQuery(const QStringList& aSQLList) {
    Assert(!aSQLList.isEmpty(), Method("%s.%s: empty SQLList", "CountOfQuery"));
    return CountOfQuery(aSQLList.join(QStringLiteral("\r\n")));
}

int32_t TDACDatabase::CountOfQuery(const QString& aSQLString) {
    Assert(!IsEmptyStr(aSQLString), Method("%s.%s: SQLString empty", "CountOfQuery"));
    // The query becomes a derived table, so it has to be a single SELECT without a closing
    // semicolon, and computed columns in it need an alias.
    const QString sql = Format("SELECT COUNT(*) AS RC FROM (%s)", {aSQLString});
    LogSQL(sql);
    std::unique_ptr<TDACQuery> query = OpenQuery(sql);
    return query->Eof() ? 0 : query->AsInteger(query->FieldByName(QStringLiteral("RC")));
}

QString TDACDatabase::OpenSingleValueQuery(const QString& aFetchField, const QString& aTable,
                                           const QString& aWhereClause, TDACQuery& aQuery) {
    CheckConnectStatus(true);
    QString sql = Format("SELECT %s AS MVALUE FROM %s", {aFetchField, aTable});
    if (!IsEmptyStr(aWhereClause))
        sql = Format("%s WHERE %s", {sql, aWhereClause});
    LogSQL(sql);
    OpenCursorInto(sql, sql, aQuery);
    return sql;
}

QVariant TDACDatabase::SingleValueFetch(const QString& aFetchField, const QString& aTable,
                                        const QString& aWhereClause) {
    TDACQuery query;
    const QString sql = OpenSingleValueQuery(aFetchField, aTable, aWhereClause, query);
    // A missing row is an error here, while a null in the row goes to the caller as the query
    // gives it; the overload below replaces both by aMissingValue.
    if (query.Eof())
        throw Exception(Format("%s.%s: Empty recordset for query \"%s\".", {CN, "SingleValueFetch", sql}));
    return query.Value(0);
}

QVariant TDACDatabase::SingleValueFetch(const QString& aFetchField, const QString& aTable,
                                        const QString& aWhereClause, const QVariant& aMissingValue) {
    TDACQuery query;
    OpenSingleValueQuery(aFetchField, aTable, aWhereClause, query);
    if (query.Eof() || query.IsNull(0))
        return aMissingValue;
    return query.Value(0);
}

TDateTime TDACDatabase::ServerDateTime() {
    CheckConnectStatus(true);
    switch (FDBType) {
    case dtDBXInterBase:
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
    case dtFirebirdServer: {
        // RDB$DATABASE holds exactly one row, so the value can be read without asking for Eof.
        const QString sql = QStringLiteral("SELECT CAST('NOW' AS TIMESTAMP) AS DATENOW FROM RDB$DATABASE");
        LogSQL(sql);
        TDACQuery query;
        OpenCursorInto(sql, sql, query);
        return query.AsDateTime(query.FieldByName(QStringLiteral("DATENOW")));
    }
    case dtDBXOracle:
    case dtDBXPostgreSQL:
        RaiseNotAvailable("ServerDateTime");
    default:
        return NowDateTime();
    }
}

// ---------------------------------------------------------------------------------------------------
// Dialect conversions

QString TDACDatabase::ServerBooleanToStr(bool aBool, bool aQuotedResult) const {
    CheckConnectStatus(true);
    const QString text = aBool ? FBoolTrue : FBoolFalse;
    if (aQuotedResult && FDBType != dtDBXOpenODBCMSAccess)
        return QuotedStr(text);
    return text;
}

bool TDACDatabase::ServerStrToBoolean(const QString& aBoolString) const {
    CheckConnectStatus(true);
    Assert(!IsEmptyStr(aBoolString), Method("%s.%s: empty string", "ServerStrToBoolean"));
    // Text other than the true one means false, without an error: with YES and NO, "yes" gives
    // true, while "NO" and "maybe" both give false.
    return aBoolString.toUpper() == FBoolTrue.toUpper();
}

QString TDACDatabase::DefaultDateTimeText(TDateTime aDate) const {
    const QDateTime value = QDateTimeFromDateTime(aDate);
    // With the Firebird dialect 5 March 2024 at midnight gives "2024/03/05", and at 14:07:09.250
    // it gives "2024/03/05 14:07:09.250". ServerDateTimeToStr relies on the time being left out at
    // midnight.
    QString dateFormat = QtDateFormat(FdtShortDateFormat);
    dateFormat.replace(QLatin1Char('/'), FdtDateSeparator);
    QString text = value.date().toString(dateFormat);
    if (value.time() != QTime(0, 0)) {
        QString timeFormat = FdtLongTimeFormat;
        timeFormat.replace(QLatin1Char(':'), FdtTimeSeparator);
        timeFormat.replace(QLatin1Char('.'), FdtDecimalSeparator);
        text += QLatin1Char(' ') + value.time().toString(timeFormat);
    }
    return text;
}

QString TDACDatabase::ServerDateTimeToStr(TDateTime aDate, bool aQuotedResult) const {
    CheckConnectStatus(true);
    switch (FDBType) {
    case dtDBXInterBase:
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtDBXOracle:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
    case dtFirebirdServer: {
        const QString text = DefaultDateTimeText(aDate);
        return aQuotedResult ? QuotedStr(text) : text;
    }
    case dtDBXOpenODBCMSAccess: {
        QString text = DefaultDateTimeText(aDate);
        // A text as long as the date format has no time part: "2024-03-05" and "YYYY-MM-DD" both
        // have 10 characters. The result is then {ts '2024-03-05 00:00:00'}.
        if (text.size() == FdtShortDateFormat.size())
            text += QStringLiteral(" 00:00:00");
        return Format("{ts %s}", {QuotedStr(text)});
    }
    default:
        throw Exception(Method("%s.%s: Unknown database type.", "ServerDateTimeToStr"));
    }
}

QString TDACDatabase::ServerFloatToStr(double aFloat, bool aQuotedResult) const {
    CheckConnectStatus(true);
    switch (FDBType) {
    case dtUnknown:
        throw Exception(Method("%s.%s: Unknown database type.", "ServerFloatToStr"));
    case dtDBXOpenODBCMSAccess:
        return FloatToStrG(aFloat);
    default: {
        QString text = FloatToStrG(aFloat);
        text.replace(QLatin1Char('.'), FdtDecimalSeparator);
        return aQuotedResult ? QuotedStr(text) : text;
    }
    }
}

QString TDACDatabase::ServerSQLUpperCase(const QString& aStringToDecorate) const {
    CheckConnectStatus(true);
    switch (FDBType) {
    case dtUnknown:
        throw Exception(Method("%s.%s: Unknown database type.", "ServerSQLUpperCase"));
    case dtDBXOpenODBCMSAccess:
        return Format("UCASE(%s)", {aStringToDecorate});
    default:
        return Format("UPPER(%s)", {aStringToDecorate});
    }
}

QString TDACDatabase::ServerDateTimeToDateStr(TDateTime aDate, TDACServerDBType aTargetServerDBType) const {
    // aTargetServerDBType is the database the text is meant for, FDBType the one connected here.
    // Text and format both come from this object's dialect: a Firebird connection turns 5 March
    // 2024 into to_date('2024/03/05', 'yyyy/MM/dd').
    if (aTargetServerDBType != dtDBXOracle)
        throw Exception(QStringLiteral("TDACDatabase.ServerDateTimeToDateStr: Unknown database type."));
    return Format("to_date(%s, %s)", {ServerDateTimeToStr(aDate, true), QuotedStr(FdtShortDateFormat)});
}

bool TDACDatabase::StringIndexCaseSensitive() const {
    switch (FDBType) {
    case dtUnknown:
        throw Exception(Method("%s.%s: DBType=Unknown is illegal", "StringIndexCaseSensitive"));
    case dtDBXPostgreSQL:
        throw Exception(Method("%s.%s: Unknown DBType", "StringIndexCaseSensitive"));
    case dtDBXOpenODBCMSAccess:
        return false;
    default:
        return true;
    }
}

bool TDACDatabase::HasFreeSize(const QString& aTable, int64_t aSizeInBytes, bool aMustFind) {
    Assert(!IsEmptyStr(aTable), Method("%s.%s: Empty table name", "HasFreeSize"));
    Assert(aSizeInBytes >= 1, Method("%s.%s: Size must be at least 1", "HasFreeSize"));
    bool result = true;
    switch (FDBType) {
    case dtUnknown:
        throw Exception(Method("%s.%s: DBType=Unknown is illegal", "HasFreeSize"));
    case dtDBXInterBase:
    case dtDBXPostgreSQL:
        throw Exception(Method("%s.%s: Unknown DBType", "HasFreeSize"));
    case dtDBXOracle:
        RaiseNotAvailable("HasFreeSize");
    default:
        break;
    }
    if (!result && aMustFind)
        throw Exception(
            Format("The database in which table %s is stored does not have the required amount of "
                   "free bytes (%d)",
                   {aTable, static_cast<long long>(aSizeInBytes)}));
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Error texts

namespace {
// The engine's own text, without the statement that the layer appended to it.
QString EngineText(const QString& aMessage) {
    // Cuts at the last marker, and only when the message ends in a double quote: lock conflict,
    // SQL="DELETE FROM T" becomes lock conflict. Other messages come back unchanged.
    const int suffix = aMessage.lastIndexOf(QStringLiteral(", SQL=\""));
    if (suffix >= 0 && aMessage.endsWith(QLatin1Char('"')))
        return aMessage.left(suffix);
    return aMessage;
}

QString WithoutSingleQuotes(const QString& aWord) {
    // 'CHECK_3' gives CHECK_3, and what follows the second quote is dropped. A word without a
    // closing quote is returned whole.
    if (aWord.startsWith(QLatin1Char('\''))) {
        const int end = aWord.indexOf(QLatin1Char('\''), 1);
        if (end > 0)
            return aWord.mid(1, end - 1);
    }
    return aWord;
}
} // namespace

TViolationType TDACDatabase::ClassifyError(const QString& aMessage, QString& aDetail) const {
    const QString text = EngineText(aMessage);
    // The first two tests go by the position of words between single blanks. In "Operation
    // violates CHECK constraint C1 on view or table T\nAt trigger 'CHECK_3'" the line break ties T
    // and At into one word, so the quoted name is word 11 counted from 0, and more than 11 words
    // are needed.
    const QStringList words = text.split(QLatin1Char(' '));
    if (words.size() > 11 && words[1] == QLatin1String("violates") && words[2] == QLatin1String("CHECK") &&
        words[3] == QLatin1String("constraint")) {
        // This is the trigger's name, not the constraint's; GetDBError finds the condition by it
        // in RDB$TRIGGERS.
        aDetail = WithoutSingleQuotes(words[11]);
        return vtCheckConstraint;
    }
    if (words.size() == 6 && words[0] == QLatin1String("Field") && words[2] == QLatin1String("must") &&
        words[3] == QLatin1String("have") && words[4] == QLatin1String("a") &&
        words[5] == QLatin1String("value")) {
        aDetail = aMessage;
        return vtMissingValue;
    }
    // The engine's own wording of a null in a NOT NULL column.
    if (text.startsWith(QLatin1String("validation error for column")) &&
        text.contains(QLatin1String("value \"*** null ***\""))) {
        aDetail = aMessage;
        return vtMissingValue;
    }
    // All seven must occur as whole words, but at any place and in any order, so the names and
    // lines around them do not matter.
    bool unique = true;
    for (const char* word : {"violation", "of", "PRIMARY", "or", "UNIQUE", "KEY", "constraint"})
        unique = unique && words.contains(QLatin1String(word));
    if (unique) {
        const QString marker = QStringLiteral("Problematic key value is (");
        const int at = text.indexOf(marker);
        if (at >= 0) {
            // The detail starts behind the opening bracket and leaves out the last character, the
            // closing one: "Problematic key value is (ID = 7)" gives "ID = 7". Without the marker
            // aDetail keeps what the caller passed in.
            const int from = at + static_cast<int>(marker.size());
            aDetail = text.mid(from, text.size() - 1 - from);
        }
        return vtUniqueKey;
    }
    aDetail = aMessage;
    return vtUnknown;
}

QString TDACDatabase::GetDBError(const Exception& E) {
    if (FDBType != dtFDFirebirdEmbedded && FDBType != dtFDFirebirdEmbeddedLckFile)
        throw Exception(Method("%s.%s: Unknown DBType", "GetDBError"));
    QString detail;
    const TViolationType kind = ClassifyError(E.Message(), detail);
    Assert(!detail.isEmpty(), Method("%s.%s: Empty error detail", "GetFDFirebirdEmbeddedDBError"));
    const QString systemText = Format("(SystemText=\"%s\")", {E.Message()});
    switch (kind) {
    case vtCheckConstraint: {
        // This is a new query on the same connection, so the connection must still be open; inside
        // an open transaction the query joins it. A trigger that is not found raises in
        // SingleValueFetch.
        const QVariant source =
            SingleValueFetch(QStringLiteral("RDB$TRIGGER_SOURCE"), QStringLiteral("RDB$TRIGGERS"),
                             Format("RDB$TRIGGER_NAME=%s", {QuotedStr(detail)}));
        return Format("The check condition \"%s\" is violated.", {source.toString()}) +
               QStringLiteral("\r\r") + systemText;
    }
    case vtMissingValue:
        return detail + QStringLiteral("\r\r") + systemText;
    case vtUniqueKey:
        return Format("A unique constraint is violated. The problematic value is: %s.", {detail}) +
               QStringLiteral("\r\r") + systemText;
    case vtUnknown:
        return Format("Unexpected error %s (%s)", {E.ClassName(), E.Message()});
    }
    throw Exception(Method("%s.%s : Unknown TViolationType", "GetFDFirebirdEmbeddedDBError"));
}
