#pragma once

#include "DateTimeUtils.h"
#include "FbApi.h"
#include "TDACQuery.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

// The kind of database connection. The program opens dtDBXFirebirdEmbedded; the DBX and FD Firebird
// kinds share one implementation over the Firebird client library.
enum TDACServerDBType : uint8_t {
    dtUnknown = 0,
    dtDBXInterBase = 1,
    dtDBXFirebirdEmbedded = 2,
    dtDBXFirebirdEmbeddedLckFile = 3,
    dtDBXOracle = 4,
    dtDBXOpenODBCMSAccess = 5,
    dtDBXPostgreSQL = 6,
    dtFDFirebirdEmbedded = 7,
    dtFDFirebirdEmbeddedLckFile = 8,
    // A database on a Firebird server: the host (with "/port" when not 3050) and the database's alias
    // or path on the server; not file-based and never locked by a lock file.
    dtFirebirdServer = 9,
};

// 0 for dtUnknown, 1 for the DBX kinds, 2 for the FD kinds.
int ConnectionFamily(TDACServerDBType aType);
bool IsLockFileDBType(TDACServerDBType aType);

// What a failed attachment to a server means, in words: a refused login, an unknown database, nothing
// listening on the port, a host that does not answer; the engine's text follows in parentheses.
QString ServerConnectFailureText(const Exception& aError, const QString& aHost, const QString& aDatabase,
                                 const QString& aUserName);

// Accepted for the interface; every transaction runs read committed.
enum TTransIsolationLevel { xilReadCommitted, xilRepeatableRead, xilDirtyRead, xilCustom };

enum TViolationType { vtCheckConstraint, vtMissingValue, vtUniqueKey, vtUnknown };

class TDACDatabase;
using TDBBeforeCloseEvent = std::function<void(TDACDatabase& aDB)>;
// True to keep the connection, false to have it closed.
using TDBUpdater = std::function<bool(TDACDatabase& aDB, int32_t aCurrentDBVersion, bool aForceUpdates)>;

// The one object through which the system talks to a database: connection, counted transactions,
// statements and queries, dialect conversions, SQL logging, error texts, the system tables SYSDBINFO
// and SYSTABLES, ID allocation and update scripts.
class TDACDatabase {
public:
    static constexpr const char* ClassName = "TDACDatabase";

    TDACDatabase();
    ~TDACDatabase();
    TDACDatabase(const TDACDatabase&) = delete;
    TDACDatabase& operator=(const TDACDatabase&) = delete;

    // --- connection
    void Connect(TDACServerDBType aDBType, const QString& aHost, const QString& aPath,
                 const QString& aUserName, const QString& aPassword, bool aForceUpdates,
                 const QString& aClientDir);
    // Asks for the file first (file-based Firebird and InterBase kinds); false when the user cancels.
    bool Connect(TDACServerDBType aDBType, const QString& aUserName, const QString& aPassword,
                 bool aForceUpdates, const QString& aClientDir);
    void Disconnect();
    // aDACDatabase must be empty; it receives a new connection to the same database (never locking it).
    void CloneConnection(std::unique_ptr<TDACDatabase>& aDACDatabase) const;
    // What a connection for reading on another thread needs of this one, taken on this one's thread.
    struct TReaderSettings {
        TDACServerDBType DBType = dtUnknown;
        QString Host, Path, UserName, Password, ClientDir, Config, BoolTrue, BoolFalse;
    };
    TReaderSettings ReaderSettings() const;
    // A new connection to the same database for reading, made and used on the thread that calls this:
    // through the client this process has loaded for aSettings, without the busy cursor and without
    // touching the process's folder or search path (which belong to the window's thread), and never
    // locking the file. Raises Exception when it cannot connect.
    static std::unique_ptr<TDACDatabase> ConnectReader(const TReaderSettings& aSettings);
    void CheckConnectStatus(bool aMustBeConnected) const;

    bool Connected() const;
    TDACServerDBType DBType() const { return FDBType; }
    // The engine attachment of the DBX and of the FD family; asking for the other family's raises.
    TFbAttachment* DBXDatabase() const;
    TFbAttachment* FDDatabase() const;
    const QString& DBHost() const { return FDBHost; }
    const QString& DBPath() const { return FDBPath; }
    const QString& UserName() const { return FUserName; }
    const QString& Password() const { return FPassword; }
    const QString& Clientdir() const { return FClientDir; }
    // Per-database engine settings passed on connecting (isc_dpb_config), e.g. "ExternalFileAccess = Full".
    const QString& ConnectionConfig() const { return FConnectionConfig; }
    void SetConnectionConfig(const QString& aConfig) { FConnectionConfig = aConfig; }

    bool SQLLogging() const { return FSQLLogging; }
    void SetSQLLogging(bool aValue) { FSQLLogging = aValue; }
    const TDBUpdater& DBUpdater() const { return FDBUpdater; }
    void SetDBUpdater(TDBUpdater aUpdater) { FDBUpdater = std::move(aUpdater); }
    const TDBBeforeCloseEvent& DBBeforeCloseEvent() const { return FDBBeforeCloseEvent; }
    void SetDBBeforeCloseEvent(TDBBeforeCloseEvent aEvent) { FDBBeforeCloseEvent = std::move(aEvent); }
    const QString& ServerBoolTrue() const { return FBoolTrue; }
    const QString& ServerBoolFalse() const { return FBoolFalse; }
    void SetServerBoolTrue(const QString& aValue);
    void SetServerBoolFalse(const QString& aValue);
    int32_t ServerBoolSize() const { return FBoolSize; }
    QStringList& SessionSettings() { return FSessionSettings; }

    // --- on a Firebird server (dtFirebirdServer)
    static constexpr int ServerConnectTimeoutSeconds = 10;
    static constexpr int DefaultServerPort = 3050;
    bool IsFirebirdServer() const { return FDBType == dtFirebirdServer; }
    // "user@host/port:database", the port always written.
    QString ServerDisplayName() const;
    // The attachments of users other than this one (the server's own are not counted).
    int32_t OtherAttachmentCount();
    // Empty when the connected user may change the database's structure (its owner, SYSDBA, or a user
    // connected in the RDB$ADMIN role); else a sentence naming the right that is missing.
    QString MissingChangeRight();
    // The database file's path on the server.
    QString ServerDatabaseFile();
    // Puts the server backup aBackupFile (from CreateDBBackupFile) back in the place of the database and
    // attaches again; nobody else may be attached.
    void RestoreServerBackup(const QString& aBackupFile);

    // --- transactions: counted; only the outermost Commit or Rollback reaches the engine
    void StartTransaction(TTransIsolationLevel aTransIsolationLevel = xilReadCommitted);
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // --- statements and queries
    int32_t ExecuteDirect(const QString& aSQL);
    // For the saver: runs aSQL in the open transaction (else in its own, committed), unlogged and without
    // the SQL suffix, binding aBlobParams in order to its "?" parameters; the number of rows changed.
    // Defined in TDACDatabaseSaverSupport.cpp.
    int64_t ExecuteSaverStatement(const QString& aSQL, const std::vector<QByteArray>& aBlobParams);
    // Creates aQuery when empty; replaces (list form) or extends (string form) its SQL text and opens it.
    void OpenQuery(const QStringList& aSQLList, std::unique_ptr<TDACQuery>& aQuery);
    void OpenQuery(const QString& aSQLString, std::unique_ptr<TDACQuery>& aQuery);
    std::unique_ptr<TDACQuery> OpenQuery(const QString& aSQLString);
    int32_t CountOfQuery(const QStringList& aSQLList);
    int32_t CountOfQuery(const QString& aSQLString);
    QVariant SingleValueFetch(const QString& aFetchField, const QString& aTable, const QString& aWhereClause);
    QVariant SingleValueFetch(const QString& aFetchField, const QString& aTable, const QString& aWhereClause,
                              const QVariant& aMissingValue);
    TDateTime ServerDateTime();

    // --- dialect conversions
    QString ServerBooleanToStr(bool aBool, bool aQuotedResult) const;
    bool ServerStrToBoolean(const QString& aBoolString) const;
    QString ServerDateTimeToStr(TDateTime aDate, bool aQuotedResult) const;
    QString ServerFloatToStr(double aFloat, bool aQuotedResult) const;
    QString ServerSQLUpperCase(const QString& aStringToDecorate) const;
    QString ServerDateTimeToDateStr(TDateTime aDate, TDACServerDBType aTargetServerDBType) const;
    bool StringIndexCaseSensitive() const;
    bool HasFreeSize(const QString& aTable, int64_t aSizeInBytes, bool aMustFind);

    // --- errors
    QString GetDBError(const Exception& E);

    // --- system tables, versions, IDs and scripts
    bool InquireSysDbInfo();
    void EnsureSysDbInfo(int32_t aStartingVersion, int32_t aStartingVersionData, const QString& aDBName);
    int32_t DBVersion();
    int32_t DBVersionData();
    QString DBName();
    int32_t SingleVersionUpdate(const QStringList& aSQLList, bool aIncVersion);
    void RunSQLFile(const QString& aFilePath);
    int64_t GetNewID(const QString& aTableName, const QString& aIDFieldName);
    int64_t GetNewID(const QString& aTableName, const QString& aIDFieldName, int32_t aIncrement,
                     bool aResetFirst);
    void ResetHighestID(const QString& aTableName);
    void UpdateSysTables();
    QString CreateDBBackupFile(int32_t aVersionNo);
    // Lets the engine let go of the database file while aBetween runs (a consistent copy of the file, or
    // a file put in its place), then opens it again with the same settings; the file lock stays held.
    // Defined in TDACDatabaseFileRelease.cpp.
    void ReleaseFileDuring(const std::function<void()>& aBetween);

    // A text as an SQL literal: single quotes with inner quotes doubled.
    static QString QuotedStr(const QString& aText);

private:
    bool IsEmbeddedFirebird() const;
    // The embedded kinds and the server: the same engine and dialect.
    bool IsFirebirdEngine() const;
    void ConnectEmbeddedFirebird();
    void ConnectFirebirdServer();
    // Raises a clear reason when no server can be reached at FDBHost within the connect timeout.
    void ProbeServer() const;
    QString CreateServerBackupFile(int32_t aVersionNo, const QDateTime& aNow);
    QString ServerConnectionString() const;
    void ConfigureFirebird(const char* aMethod);
    void ConfigureDialect(QChar aDateSeparator, const QString& aShortDateFormat, QChar aTimeSeparator,
                          const QString& aLongTimeFormat, QChar aDecimalSeparator);
    void OpenAttachment(const QString& aReportedDir);
    [[noreturn]] void RaiseNotAvailable(const char* aMethod) const;
    // Close and open the engine attachment alone: no hooks, the file lock stays.
    void CloseAttachment();
    void ReopenAttachment();

    TFbTransaction& CurrentTransaction();
    void OpenCursorInto(const QString& aSQL, const QString& aReportedSQL, TDACQuery& aQuery);
    // Opens the single-value statement of SingleValueFetch into aQuery and returns its text.
    QString OpenSingleValueQuery(const QString& aFetchField, const QString& aTable,
                                 const QString& aWhereClause, TDACQuery& aQuery);
    void LogSQL(const QString& aSQL) const;
    QString DefaultDateTimeText(TDateTime aDate) const;
    TViolationType ClassifyError(const QString& aMessage, QString& aDetail) const;
    void CreateSysTables();

    std::unique_ptr<TFbAttachment> FConnection;
    TDACServerDBType FDBType = dtUnknown;
    bool FSQLLogging = false;
    QString FDBHost;
    QString FDBPath;
    QString FUserName;
    QString FPassword;
    QString FClientDir;
    QString FConnectionConfig;
    std::shared_ptr<TFbTransaction> FTransaction;
    int32_t FTransactionDepth = 0;
    QChar FdtDateSeparator = QLatin1Char('/');
    QString FdtShortDateFormat;
    QChar FdtTimeSeparator = QLatin1Char(':');
    QString FdtLongTimeFormat;
    QChar FdtDecimalSeparator = QLatin1Char('.');
    QStringList FdtShortMonthNames;
    TDBUpdater FDBUpdater;
    QString FBoolTrue;
    QString FBoolFalse;
    int32_t FBoolSize = -1;
    bool FSysTablesThere = false;
    QStringList FNewIDTables;
    QStringList FSessionSettings;
    TDBBeforeCloseEvent FDBBeforeCloseEvent;
    bool FLockHeld = false;
};
