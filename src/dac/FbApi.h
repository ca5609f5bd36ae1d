#pragma once

#include "DateTimeUtils.h"
#include "Exception.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// A thin owning layer over the Firebird 3 OO API of libfbclient (loaded at run time, never linked).
// Every interface is held by an owner that gives it back on every path; engine failures raise EFbError
// with the engine's own message text. Typical use:
//
//   TFbClient& client = TFbClient::Load(QString());            // the system's libfbclient.so.2
//   TFbConnectParams params{"SYSDBA", "masterkey"};
//   std::unique_ptr<TFbAttachment> db = client.CreateDatabase("/tmp/x.fdb", params);   // or Attach
//   {
//       std::shared_ptr<TFbTransaction> tra = db->StartTransaction();  // read committed, wait
//       db->ExecuteImmediate(*tra, "CREATE TABLE T (ID BIGINT, NAME VARCHAR(40))");
//       tra->Commit();                                                  // else rolled back
//   }
//   std::shared_ptr<TFbTransaction> tra = db->StartTransaction();
//   std::unique_ptr<TFbStatement> ins = db->Prepare(*tra, "INSERT INTO T VALUES (?, ?)");
//   for (int64_t i = 0; i < n; ++i) {            // prepared once, executed many times
//       ins->SetInt64(0, i);
//       ins->SetText(1, QStringLiteral("name"));  // or SetNull(1)
//       ins->Execute(*tra);
//   }
//   tra->Commit();
//   std::shared_ptr<TFbTransaction> rd = db->StartTransaction(true);
//   std::unique_ptr<TFbCursor> cur = db->Prepare(*rd, "SELECT ID, NAME FROM T")->OpenCursor(*rd);
//   const int name = cur->FieldIndex("NAME");
//   while (cur->Fetch())                          // rows land in one buffer, nothing is allocated per field
//       use(cur->AsInt64(0), cur->IsNull(name) ? QString() : cur->AsString(name));
//
// A cursor keeps its statement and transaction alive by itself, so the statement above may be a
// temporary. Objects must be used from the thread that created them.

// A failure reported by the engine; the message is the engine's text, lines joined by "\n".
class EFbError : public Exception {
public:
    EFbError(const QString& aMessage, intptr_t aErrorCode)
        : Exception(aMessage, QStringLiteral("EFbError")), FErrorCode(aErrorCode) {}
    // The first status code (isc_...), 0 when the failure did not come from the engine.
    intptr_t ErrorCode() const noexcept { return FErrorCode; }

private:
    intptr_t FErrorCode;
};

// The engine's codes of an open connection to a server that broke: the server stopped, or the network
// failed (a server that cannot be reached at all is told apart when connecting).
bool IsLostConnection(const EFbError& aError);

// Holds one reference of a reference-counted interface and releases it.
template <class I> class TFbRef {
public:
    TFbRef() = default;
    explicit TFbRef(I* aPtr) : FPtr(aPtr) {}
    ~TFbRef() { Reset(); }
    TFbRef(TFbRef&& aOther) noexcept : FPtr(aOther.FPtr) { aOther.FPtr = nullptr; }
    TFbRef& operator=(TFbRef&& aOther) noexcept {
        if (this != &aOther) {
            Reset();
            FPtr = aOther.FPtr;
            aOther.FPtr = nullptr;
        }
        return *this;
    }
    TFbRef(const TFbRef&) = delete;
    TFbRef& operator=(const TFbRef&) = delete;

    I* Get() const { return FPtr; }
    I* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    // Hands the reference over, for calls that release it themselves on success (commit, detach).
    I* Take() {
        I* result = FPtr;
        FPtr = nullptr;
        return result;
    }
    void Reset() {
        if (FPtr)
            FPtr->release();
        FPtr = nullptr;
    }

private:
    I* FPtr = nullptr;
};

class TFbClient;

// A status vector of the client library; Check() raises EFbError when the last call failed.
class TFbStatus {
public:
    explicit TFbStatus(const TFbClient& aClient);
    ~TFbStatus();
    TFbStatus(const TFbStatus&) = delete;
    TFbStatus& operator=(const TFbStatus&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &FWrapper; }
    bool Failed() const { return (FWrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    // Raises the pending error and clears it.
    void Check();
    [[noreturn]] void Raise();
    void Clear() { FWrapper.init(); }

private:
    const TFbClient& FClient;
    Firebird::IStatus* FStatus;
    Firebird::CheckStatusWrapper FWrapper;
};

struct TFbConnectParams {
    QString UserName;
    QString Password;
    // Text for isc_dpb_config: per-database settings such as "ExternalFileAccess = Full".
    QString Config;
    // Used only when a database file is created.
    unsigned PageSize = 16384;
    // Seconds the client waits for a server to answer; 0 leaves the engine's default.
    int ConnectTimeout = 0;
};

class TFbAttachment;

// One loaded client library; it stays loaded for the life of the process.
class TFbClient {
public:
    // The libfbclient.so in aClientDir, or the system's libfbclient.so.2 for an empty folder.
    // Loading the same file twice gives the same client.
    static TFbClient& Load(const QString& aClientDir);

    std::unique_ptr<TFbAttachment> Attach(const QString& aPath, const TFbConnectParams& aParams) const;
    // A database on a server: "host[/port]:database".
    std::unique_ptr<TFbAttachment> AttachRemote(const QString& aConnectionString,
                                                const TFbConnectParams& aParams) const;
    // Dialect 3, default character set UTF8.
    std::unique_ptr<TFbAttachment> CreateDatabase(const QString& aPath,
                                                  const TFbConnectParams& aParams) const;

    Firebird::IMaster* Master() const { return FMaster; }
    Firebird::IProvider* Provider() const { return FProvider; }
    Firebird::IUtil* Util() const { return FUtil; }
    // The engine's text of a failed status, lines joined by "\n".
    QString FormatStatus(Firebird::IStatus* aStatus) const;
    const QString& LibraryPath() const { return FLibraryPath; }
    // Closes every attachment of this client and stops the engine's threads; only for the end of the
    // process (done at exit for every loaded client).
    void ShutDown() const;

    TFbClient(const QString& aLibraryPath, Firebird::IMaster* aMaster);
    TFbClient(const TFbClient&) = delete;
    TFbClient& operator=(const TFbClient&) = delete;

private:
    QByteArray BuildDpb(const TFbConnectParams& aParams, bool aCreate) const;
    std::unique_ptr<TFbAttachment> OpenAttachment(const QString& aPath, const TFbConnectParams& aParams,
                                                  bool aCreate) const;
    std::unique_ptr<TFbAttachment> OpenChecked(const QByteArray& aPath, const TFbConnectParams& aParams,
                                               bool aCreate) const;

    QString FLibraryPath;
    Firebird::IMaster* FMaster;
    Firebird::IUtil* FUtil;
    Firebird::IProvider* FProvider;
};

// A transaction; rolled back when it ends without Commit. Commit and Rollback end it.
class TFbTransaction {
public:
    TFbTransaction(const TFbClient& aClient, Firebird::ITransaction* aTransaction);
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    void Commit();
    void Rollback();
    bool Active() const { return static_cast<bool>(FTransaction); }
    // The engine's transaction; raises when the transaction has ended.
    Firebird::ITransaction* Get() const;

private:
    const TFbClient& FClient;
    TFbRef<Firebird::ITransaction> FTransaction;
};

// Column description of a statement's output.
struct TFbColumn {
    QString Name; // alias, as the engine reports it (upper case unless quoted)
    unsigned Type = 0;
    int SubType = 0;
    int Scale = 0;
    unsigned Length = 0; // bytes
    unsigned CharSet = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;
};

class TFbCursor;

// A prepared statement with positional input parameters (0-based) converted to the types the engine
// describes for them. Prepare once, set parameters and Execute as often as needed.
class TFbStatement {
public:
    TFbStatement(const TFbClient& aClient, Firebird::IAttachment* aAttachment,
                 Firebird::IStatement* aStatement);
    ~TFbStatement();
    TFbStatement(const TFbStatement&) = delete;
    TFbStatement& operator=(const TFbStatement&) = delete;

    int ParamCount() const { return static_cast<int>(FParams.size()); }
    void SetNull(int aIndex);
    void SetInt32(int aIndex, int32_t aValue) { SetInt64(aIndex, aValue); }
    void SetInt64(int aIndex, int64_t aValue);
    void SetDouble(int aIndex, double aValue);
    void SetText(int aIndex, const QString& aValue);
    // Date, time or timestamp parameters, from days since 30 December 1899.
    void SetDateTime(int aIndex, TDateTime aValue);
    // Raw bytes for blob or text parameters.
    void SetBytes(int aIndex, const QByteArray& aValue);

    // Runs a statement that returns no rows; the number of rows it changed.
    int64_t Execute(TFbTransaction& aTransaction);
    // Runs a query; the cursor keeps the engine's statement alive, so this object may end first.
    std::unique_ptr<TFbCursor> OpenCursor(TFbTransaction& aTransaction);
    bool HasCursor() const;

    const std::vector<TFbColumn>& Columns() const { return FColumns; }
    Firebird::IMessageMetadata* OutputMetadata() const { return FOutMeta.Get(); }
    unsigned OutputLength() const { return FOutLength; }

private:
    struct TPendingBlob {
        int Index;
        QByteArray Data;
    };
    unsigned char* ParamData(int aIndex, const char* aOperation);
    void WriteBlobs(TFbTransaction& aTransaction);

    const TFbClient& FClient;
    TFbStatus FStatus;
    TFbRef<Firebird::IAttachment> FAttachment;
    TFbRef<Firebird::IStatement> FStatement;
    TFbRef<Firebird::IMessageMetadata> FInMeta;
    TFbRef<Firebird::IMessageMetadata> FOutMeta;
    std::vector<TFbColumn> FParams;
    std::vector<TFbColumn> FColumns;
    std::vector<unsigned char> FInBuffer;
    std::vector<TPendingBlob> FPendingBlobs;
    unsigned FOutLength = 0;
};

// A forward-only cursor; each Fetch overwrites one row buffer that the readers decode in place.
class TFbCursor {
public:
    // Takes over aResultSet; adds its own references to the other interfaces.
    TFbCursor(const TFbClient& aClient, Firebird::IStatement* aStatement, std::vector<TFbColumn> aColumns,
              unsigned aBufferLength, Firebird::IAttachment* aAttachment,
              Firebird::ITransaction* aTransaction, Firebird::IResultSet* aResultSet);
    ~TFbCursor();
    TFbCursor(const TFbCursor&) = delete;
    TFbCursor& operator=(const TFbCursor&) = delete;

    // The next row; false after the last one (the cursor is then closed).
    bool Fetch();
    void Close();

    int FieldCount() const { return static_cast<int>(FColumns.size()); }
    const TFbColumn& Column(int aIndex) const { return FColumns[static_cast<size_t>(aIndex)]; }
    // Position of a column by its name without regard to case; -1 when absent.
    int FieldIndex(const QString& aName) const;
    // Declared width of a text column in characters.
    int CharLength(int aIndex) const;

    bool IsNull(int aIndex) const;
    // Readers of the current row. Numbers convert between each other (rounding to integers), texts
    // convert to numbers when they hold one; a null gives 0 or the empty text.
    int32_t AsInt32(int aIndex) const;
    int64_t AsInt64(int aIndex) const;
    double AsDouble(int aIndex) const;
    QString AsString(int aIndex) const;
    TDateTime AsDateTime(int aIndex) const;
    // Blob content or the raw bytes of a text column.
    QByteArray AsBytes(int aIndex) const;
    bool IsBlob(int aIndex) const { return Column(aIndex).Type == SQL_BLOB; }

private:
    const unsigned char* Data(int aIndex) const;
    QByteArray ReadBlob(const ISC_QUAD& aBlobId) const;
    [[noreturn]] void RaiseConversion(int aIndex, const char* aTarget) const;

    const TFbClient& FClient;
    mutable TFbStatus FStatus;
    TFbRef<Firebird::IStatement> FStatement;
    TFbRef<Firebird::IAttachment> FAttachment;
    TFbRef<Firebird::ITransaction> FTransaction;
    TFbRef<Firebird::IResultSet> FResultSet;
    std::vector<TFbColumn> FColumns;
    std::vector<unsigned char> FBuffer;
    bool FHasRow = false;
};

// An attachment to one database file; detached (after rolling back what is still open) when it ends.
class TFbAttachment {
public:
    TFbAttachment(const TFbClient& aClient, Firebird::IAttachment* aAttachment);
    ~TFbAttachment();
    TFbAttachment(const TFbAttachment&) = delete;
    TFbAttachment& operator=(const TFbAttachment&) = delete;

    // Read committed, record versions, waiting on locks; read-only when asked.
    std::shared_ptr<TFbTransaction> StartTransaction(bool aReadOnly = false);
    void ExecuteImmediate(TFbTransaction& aTransaction, const QString& aSQL);
    std::unique_ptr<TFbStatement> Prepare(TFbTransaction& aTransaction, const QString& aSQL);
    // Opens a query in one step; the cursor owns its statement.
    std::unique_ptr<TFbCursor> OpenCursor(TFbTransaction& aTransaction, const QString& aSQL);
    void Detach();
    bool Attached() const { return static_cast<bool>(FAttachment); }

    const TFbClient& Client() const { return FClient; }
    Firebird::IAttachment* Get() const { return FAttachment.Get(); }

private:
    const TFbClient& FClient;
    TFbStatus FStatus;
    TFbRef<Firebird::IAttachment> FAttachment;
    // Transactions still alive must end before the engine lets the attachment go.
    std::vector<std::weak_ptr<TFbTransaction>> FTransactions;
};

// Days since 30 December 1899 from the engine's date and time, and back.
TDateTime FbToDateTime(ISC_DATE aDate, ISC_TIME aTime);
void FbFromDateTime(TDateTime aValue, ISC_DATE& aDate, ISC_TIME& aTime);
