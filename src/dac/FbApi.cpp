/*
 * Wraps the object-oriented client interface of Firebird and converts between the engine's message
 * buffers and Qt values. TFbClient::Load gives the client of a library, the client opens a
 * TFbAttachment, and this starts transactions and prepares statements. The setters of a
 * TFbStatement fill its input buffer, which Execute or OpenCursor sends; a TFbCursor holds one row
 * at a time, so Fetch must succeed before a field is read. Engine calls report through a
 * TFbStatus, which Check turns into an EFbError. Statements and cursors add references to the
 * interfaces they borrow, so these outlive the wrappers they came from.
 */
#include "FbApi.h"

#include "Format.h"
#include "TTerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Firebird;

namespace {

// Days from the engine's date origin (17 November 1858) to the origin of TDateTime (30 December 1899).
constexpr int kDateOffset = 15018;
constexpr double kTimeUnitsPerDay = 864000000.0; // 1/10000 s
constexpr unsigned kCharSetNone = 0;
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUnicodeFss = 3;
constexpr unsigned kCharSetUtf8 = 4;

// Powers of ten up to 1e18 are exact in a double and cover the scales of a 64-bit integer; beyond
// the table std::pow takes over.
const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

double Pow10(int aExponent) {
    if (aExponent >= 0 && aExponent <= 18)
        return kPow10[aExponent];
    return std::pow(10.0, aExponent);
}

// The most bytes one character can take. Column lengths come in bytes, so CharLength divides by
// this to get the declared width.
unsigned BytesPerChar(unsigned aCharSet) {
    switch (aCharSet) {
    case kCharSetUtf8:
        return 4;
    case kCharSetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// Names a type for the error messages. It expects the code as Describe stores it, without the
// nullable bit; an unknown code is shown as its number.
QString TypeName(unsigned aType) {
    switch (aType) {
    case SQL_TEXT:
        return QStringLiteral("CHAR");
    case SQL_VARYING:
        return QStringLiteral("VARCHAR");
    case SQL_SHORT:
        return QStringLiteral("SMALLINT");
    case SQL_LONG:
        return QStringLiteral("INTEGER");
    case SQL_INT64:
        return QStringLiteral("BIGINT");
    case SQL_FLOAT:
        return QStringLiteral("FLOAT");
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QStringLiteral("DOUBLE PRECISION");
    case SQL_TIMESTAMP:
        return QStringLiteral("TIMESTAMP");
    case SQL_TYPE_DATE:
        return QStringLiteral("DATE");
    case SQL_TYPE_TIME:
        return QStringLiteral("TIME");
    case SQL_BLOB:
        return QStringLiteral("BLOB");
    case SQL_BOOLEAN:
        return QStringLiteral("BOOLEAN");
    default:
        return Format("type %d", {static_cast<int>(aType)});
    }
}

// OCTETS data becomes one character per byte, which toLatin1 in SetText reverses without loss. All
// other text is read as UTF-8, the character set BuildDpb asks for on connecting.
QString DecodeText(const char* aData, int aLength, unsigned aCharSet) {
    if (aCharSet == kCharSetOctets)
        return QString::fromLatin1(aData, aLength);
    return QString::fromUtf8(aData, aLength);
}

// Every operation of the OO API that ends an interface releases it only when it succeeds.
template <class I, class F> void EndInterface(TFbRef<I>& aRef, TFbStatus& aStatus, F aEnd) {
    if (!aRef)
        return;
    aStatus.Clear();
    aEnd(aRef.Get());
    // After a failed end the reference is still ours and Reset gives it up. After a successful one
    // the interface has already been released, so Take only lets go of the pointer; releasing
    // again would touch a freed object. The error is dropped, not reported, which is why this
    // serves destructors and closing.
    if (aStatus.Failed()) {
        aRef.Reset();
        aStatus.Clear();
    } else {
        aRef.Take();
    }
}

std::vector<TFbColumn> Describe(IMessageMetadata* aMeta, TFbStatus& aStatus) {
    std::vector<TFbColumn> result;
    if (!aMeta)
        return result;
    const unsigned count = aMeta->getCount(&aStatus);
    aStatus.Check();
    result.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        TFbColumn column;
        const char* alias = aMeta->getAlias(&aStatus, i);
        column.Name = QString::fromUtf8(alias ? alias : "");
        // The lowest bit only says that the column is nullable. It is cleared so that the switches
        // on Type match: a nullable INTEGER arrives as 497 and is kept as 496, SQL_LONG.
        column.Type = aMeta->getType(&aStatus, i) & ~1u;
        column.SubType = aMeta->getSubType(&aStatus, i);
        column.Scale = aMeta->getScale(&aStatus, i);
        column.Length = aMeta->getLength(&aStatus, i);
        column.CharSet = aMeta->getCharSet(&aStatus, i);
        column.Offset = aMeta->getOffset(&aStatus, i);
        column.NullOffset = aMeta->getNullOffset(&aStatus, i);
        aStatus.Check();
        result.push_back(column);
    }
    return result;
}

// The builder is freed by its own dispose, not by delete, so the unique_ptr in BuildDpb needs this
// deleter to free it when a check throws halfway.
struct TXpbDeleter {
    void operator()(IXpbBuilder* aBuilder) const {
        if (aBuilder)
            aBuilder->dispose();
    }
};

} // namespace

// Looks only at the code the error carries, which Raise takes from the head of the status vector;
// a lost connection reported further down the vector does not count.
bool IsLostConnection(const EFbError& aError) {
    switch (aError.ErrorCode()) {
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_att_shutdown:
        return true;
    default:
        return false;
    }
}

// Day 15019 with 216000000 units (06:00) gives 1 + 0.25 = 1.25; day 15017 with the same time gives
// -1 - 0.25 = -1.25.
TDateTime FbToDateTime(ISC_DATE aDate, ISC_TIME aTime) {
    const double days = static_cast<double>(aDate) - kDateOffset;
    const double fraction = aTime / kTimeUnitsPerDay;
    // Before the origin the fraction counts away from zero, as the day number's sign does.
    return days >= 0 ? days + fraction : days - fraction;
}

// The inverse of FbToDateTime: -1.25 splits into whole day -1 and 0.25 day, giving day 15017 and
// 216000000 units. The time is taken from the absolute value, since the engine counts it up from
// midnight on either side of the origin.
void FbFromDateTime(TDateTime aValue, ISC_DATE& aDate, ISC_TIME& aTime) {
    double whole = std::trunc(aValue);
    long long units = std::llround(std::fabs(aValue - whole) * kTimeUnitsPerDay);
    // Rounding can fill up the day: 2.99999999999 gives 864000000 units, which is no valid time,
    // so it becomes day 3 at 0 units. Before the origin the carry goes the other way, from -2 to
    // -3, because the day was cut off towards zero.
    if (units >= static_cast<long long>(kTimeUnitsPerDay)) {
        units -= static_cast<long long>(kTimeUnitsPerDay);
        whole += aValue >= 0 ? 1 : -1;
    }
    aDate = static_cast<ISC_DATE>(whole) + kDateOffset;
    aTime = static_cast<ISC_TIME>(units);
}

// ---------------------------------------------------------------------------------------------------

TFbStatus::TFbStatus(const TFbClient& aClient)
    : FClient(aClient), FStatus(aClient.Master()->getStatus()), FWrapper(FStatus) {}

TFbStatus::~TFbStatus() {
    FStatus->dispose();
}

void TFbStatus::Check() {
    if (Failed())
        Raise();
}

void TFbStatus::Raise() {
    const QString message = FClient.FormatStatus(&FWrapper);
    const intptr_t* errors = FWrapper.getErrors();
    const intptr_t code = errors && errors[0] == isc_arg_gds ? errors[1] : 0;
    // Message and code are copied out first, as init empties the status. The emptying lets the
    // same TFbStatus serve the next call after the exception has been caught.
    FWrapper.init();
    EFbError error(message, code);
    // The engine's own words ("connection shutdown", "Error reading data from the connection") do not
    // say what happened or what to do.
    if (IsLostConnection(error))
        error.SetMessage(
            QStringLiteral("The connection to the database was lost: the database server stopped "
                           "or the network failed. Connect again when the server is back.\r\r"
                           "(SystemText=\"%1\")")
                .arg(message));
    throw error;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// The loaded clients. Libraries are never unloaded (the engine keeps threads and exit handlers inside
// them); they and their clients are held for the life of the process.
struct TLoadedClients {
    // Held by Load for its whole run, loading included, so two threads cannot load one library
    // twice; the shutdown at exit takes it too.
    std::mutex Guard;
    // Keyed by the library path as Load resolves it, so equal paths share one client.
    std::map<QString, TFbClient*> Clients;
    std::vector<QLibrary*> Libraries;
};

TLoadedClients& LoadedClients() {
    // Allocated and not deleted, so it still exists when the exit handler runs, whatever the order
    // in which static objects are destroyed.
    static auto* const loaded = new TLoadedClients;
    return *loaded;
}

// At exit the embedded engine is shut down before the process ends: attachments still open are
// closed, its threads stopped and its files released, rather than torn down halfway by exit.
void ShutDownLoadedClients() {
    TLoadedClients& loaded = LoadedClients();
    std::lock_guard<std::mutex> lock(loaded.Guard);
    for (const auto& entry : loaded.Clients)
        entry.second->ShutDown();
}

// The embedded engine keeps its lock and shared-memory files in /tmp/firebird by default: a folder
// that belongs to whoever made it first (the server package makes it for its own group), so another
// user's program cannot open any database. Each user gets a folder of his own instead, in his runtime
// folder or else as /tmp/firebird-<uid>, unless FIREBIRD_LOCK names one; a folder of that name that is
// not his own is not used. Set before the first client library loads, which reads it.
void UseOwnLockFolder() {
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()
                               ? QDir(runtime).filePath(QStringLiteral("firebird"))
                               : QDir::temp().filePath(QStringLiteral("firebird-%1").arg(::geteuid()));
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    // The result of mkdir is not looked at, because it fails on a folder from an earlier run;
    // these checks decide instead. lstat looks at the name itself, so a symbolic link is turned
    // down even when it leads to a folder of this user, and the variable then stays unset.
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return;
    qputenv("FIREBIRD_LOCK", path + '/');
#endif
}

} // namespace

// Returns the client for a folder, or for the system's library search when the folder is blank,
// loading the library on first request. The reference stays valid until the process ends, as
// clients are not deleted.
TFbClient& TFbClient::Load(const QString& aClientDir) {
    TLoadedClients& loaded = LoadedClients();
    auto& clients = loaded.Clients;
    std::lock_guard<std::mutex> lock(loaded.Guard);
    if (clients.empty())
        UseOwnLockFolder();

    QString libraryPath;
    if (aClientDir.trimmed().isEmpty()) {
#ifdef Q_OS_WIN
        libraryPath = QStringLiteral("fbclient.dll");
#else
        libraryPath = QStringLiteral("libfbclient.so.2");
#endif
    } else {
#ifdef Q_OS_WIN
        const QString fileName = QStringLiteral("fbclient.dll");
#else
        const QString fileName = QStringLiteral("libfbclient.so");
#endif
        const QFileInfo info(QDir(aClientDir).filePath(fileName));
        // The canonical path resolves symbolic links, so two folders that lead to the same file
        // give one client. It is empty for a missing file, hence the absolute path there, which
        // the load error can then name.
        libraryPath = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    }
    auto found = clients.find(libraryPath);
    if (found != clients.end())
        return *found->second;

    auto* library = new QLibrary(libraryPath);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    using TGetMaster = IMaster* (*)();
    auto getMaster = reinterpret_cast<TGetMaster>(library->resolve("fb_get_master_interface"));
    if (!getMaster) {
        // The text is read before the library object that holds it is deleted. Nothing has been
        // recorded yet, so a later call with the same path tries again.
        const QString error = library->errorString();
        delete library;
        throw Exception(Format("Cannot load the Firebird client library \"%s\" (%s)", {libraryPath, error}));
    }
    loaded.Libraries.push_back(library);
    // The map gets its entry just below, so this holds only for the first client that loads and
    // the handler is registered once.
    if (clients.empty())
        std::atexit(&ShutDownLoadedClients);
    auto* client = new TFbClient(libraryPath, getMaster());
    clients.emplace(libraryPath, client);
    return *client;
}

void TFbClient::ShutDown() const {
    TFbStatus status(*this);
    // Up to 10 s for running requests to end; a failure leaves nothing more to do at exit.
    FProvider->shutdown(&status, 10000, fb_shutrsn_exit_called);
}

TFbClient::TFbClient(const QString& aLibraryPath, IMaster* aMaster)
    : FLibraryPath(aLibraryPath), FMaster(aMaster), FUtil(aMaster->getUtilInterface()),
      FProvider(aMaster->getDispatcher()) {}

QString TFbClient::FormatStatus(IStatus* aStatus) const {
    char buffer[4096];
    const unsigned length = FUtil->formatStatus(buffer, sizeof(buffer) - 1, aStatus);
    // One byte of the buffer is kept for the terminator, and the length is capped in case the
    // engine reports more than fits; a longer message is cut.
    buffer[std::min<unsigned>(length, sizeof(buffer) - 1)] = '\0';
    return QString::fromUtf8(buffer).trimmed();
}

// Builds the block of connection parameters. The UTF8 connection character set is what DecodeText
// and SetText rely on, and dialect 3 is the one passed again with each statement. Page size and
// database character set are given only for a new database, being fixed when it is created.
QByteArray TFbClient::BuildDpb(const TFbConnectParams& aParams, bool aCreate) const {
    TFbStatus status(*this);
    std::unique_ptr<IXpbBuilder, TXpbDeleter> dpb(
        FUtil->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
    status.Check();
    dpb->insertString(&status, isc_dpb_user_name, aParams.UserName.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, aParams.Password.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    if (aParams.ConnectTimeout > 0)
        dpb->insertInt(&status, isc_dpb_connect_timeout, aParams.ConnectTimeout);
    if (!aParams.Config.isEmpty())
        dpb->insertString(&status, isc_dpb_config, aParams.Config.toUtf8().constData());
    if (aCreate) {
        dpb->insertInt(&status, isc_dpb_page_size, static_cast<int>(aParams.PageSize));
        dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
    }
    status.Check();
    const unsigned length = dpb->getBufferLength(&status);
    const unsigned char* buffer = dpb->getBuffer(&status);
    status.Check();
    // This constructor copies the bytes, which is needed because the builder and its buffer are
    // disposed of on return.
    return QByteArray(reinterpret_cast<const char*>(buffer), static_cast<int>(length));
}

std::unique_ptr<TFbAttachment> TFbClient::Attach(const QString& aPath,
                                                 const TFbConnectParams& aParams) const {
    return OpenAttachment(aPath, aParams, false);
}

std::unique_ptr<TFbAttachment> TFbClient::CreateDatabase(const QString& aPath,
                                                         const TFbConnectParams& aParams) const {
    return OpenAttachment(aPath, aParams, true);
}

std::unique_ptr<TFbAttachment>
TFbClient::OpenAttachment(const QString& aPath, const TFbConnectParams& aParams, bool aCreate) const {
#ifndef Q_OS_WIN
    // The engine reads everything before a ':' as the name of a network server, and no form of a local
    // path avoids that; say so instead of letting it look for a host.
    if (aPath.contains(QLatin1Char(':')))
        throw Exception(
            QStringLiteral("The path \"%1\" contains a ':' in a folder or file name. The database "
                           "engine would read the part before it as the name of a network server. "
                           "Rename the folder or file, or move the database to a folder without ':'.")
                .arg(aPath));
#endif
    // A local path is passed in the encoding of the file system, whereas AttachRemote sends its
    // string as UTF-8.
    return OpenChecked(QFile::encodeName(aPath), aParams, aCreate);
}

// Skips the check on ':' that OpenAttachment makes, since here the colon is wanted: it parts the
// server from the path, as in server:/data/x.fdb.
std::unique_ptr<TFbAttachment> TFbClient::AttachRemote(const QString& aConnectionString,
                                                       const TFbConnectParams& aParams) const {
    return OpenChecked(aConnectionString.toUtf8(), aParams, false);
}

std::unique_ptr<TFbAttachment> TFbClient::OpenChecked(const QByteArray& aPath,
                                                      const TFbConnectParams& aParams, bool aCreate) const {
    const QByteArray dpb = BuildDpb(aParams, aCreate);
    TFbStatus status(*this);
    const QByteArray& path = aPath;
    const auto dpbLength = static_cast<unsigned>(dpb.size());
    const auto* dpbBuffer = reinterpret_cast<const unsigned char*>(dpb.constData());
    IAttachment* attachment =
        aCreate ? FProvider->createDatabase(&status, path.constData(), dpbLength, dpbBuffer)
                : FProvider->attachDatabase(&status, path.constData(), dpbLength, dpbBuffer);
    // The engine installs its own signal handlers when it is first loaded, at the first attachment.
    TTerminationSignals::Restore();
    // Checked only after the signal handlers are back, so they are also restored when the
    // attachment fails.
    status.Check();
    return std::make_unique<TFbAttachment>(*this, attachment);
}

// ---------------------------------------------------------------------------------------------------

TFbTransaction::TFbTransaction(const TFbClient& aClient, ITransaction* aTransaction)
    : FClient(aClient), FTransaction(aTransaction) {}

// A transaction that nobody ended is rolled back, and a failure of that is dropped. After Commit
// or Rollback the reference is empty and nothing happens here.
TFbTransaction::~TFbTransaction() {
    TFbStatus status(FClient);
    EndInterface(FTransaction, status, [&](ITransaction* t) { t->rollback(&status); });
}

void TFbTransaction::Commit() {
    ITransaction* transaction = Get();
    TFbStatus status(FClient);
    transaction->commit(&status);
    status.Check();
    // Reached only when the commit succeeded. After a failure Check has thrown and the transaction
    // is still held, so the caller can roll it back, or leave that to the destructor.
    FTransaction.Take();
}

void TFbTransaction::Rollback() {
    ITransaction* transaction = Get();
    TFbStatus status(FClient);
    transaction->rollback(&status);
    status.Check();
    FTransaction.Take();
}

// Uses of the transaction pass through here, so one that has ended raises a clear error instead of
// handing the engine a null pointer.
ITransaction* TFbTransaction::Get() const {
    if (!FTransaction)
        throw Exception(QStringLiteral("The transaction has already ended"));
    return FTransaction.Get();
}

// ---------------------------------------------------------------------------------------------------

TFbAttachment::TFbAttachment(const TFbClient& aClient, IAttachment* aAttachment)
    : FClient(aClient), FStatus(aClient), FAttachment(aAttachment) {}

TFbAttachment::~TFbAttachment() {
    // An exception must not leave a destructor. A caller who wants to know about a failed detach
    // calls Detach himself beforehand.
    try {
        Detach();
    } catch (...) {
        FAttachment.Reset();
    }
}

std::shared_ptr<TFbTransaction> TFbAttachment::StartTransaction(bool aReadOnly) {
    if (!FAttachment)
        throw Exception(QStringLiteral("The database is not attached"));
    // Read committed with record versions: a read sees the last committed version of a row instead
    // of stopping at someone's uncommitted change. With wait, a conflicting write waits for the
    // other transaction rather than failing at once.
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
                                 static_cast<unsigned char>(aReadOnly ? isc_tpb_read : isc_tpb_write)};
    ITransaction* transaction = FAttachment->startTransaction(&FStatus, sizeof(tpb), tpb);
    FStatus.Check();
    auto result = std::make_shared<TFbTransaction>(FClient, transaction);
    // The list holds weak pointers, so it does not keep a transaction open after its last owner
    // drops it. Dead entries are swept at each start, which keeps the list from growing on a
    // long-lived attachment.
    std::erase_if(FTransactions, [](const std::weak_ptr<TFbTransaction>& t) { return t.expired(); });
    FTransactions.push_back(result);
    return result;
}

void TFbAttachment::ExecuteImmediate(TFbTransaction& aTransaction, const QString& aSQL) {
    const QByteArray sql = aSQL.toUtf8();
    // For statements without parameters or results: the four null pointers stand for the input and
    // output metadata and buffers. The 3 is the SQL dialect.
    FAttachment->execute(&FStatus, aTransaction.Get(), static_cast<unsigned>(sql.size()), sql.constData(), 3,
                         nullptr, nullptr, nullptr, nullptr);
    FStatus.Check();
}

std::unique_ptr<TFbStatement> TFbAttachment::Prepare(TFbTransaction& aTransaction, const QString& aSQL) {
    if (!FAttachment)
        throw Exception(QStringLiteral("The database is not attached"));
    const QByteArray sql = aSQL.toUtf8();
    // The metadata is asked for together with the prepare, because the constructor of TFbStatement
    // reads it straight away to lay out its buffers.
    IStatement* statement =
        FAttachment->prepare(&FStatus, aTransaction.Get(), static_cast<unsigned>(sql.size()), sql.constData(),
                             3, IStatement::PREPARE_PREFETCH_METADATA);
    FStatus.Check();
    return std::make_unique<TFbStatement>(FClient, FAttachment.Get(), statement);
}

std::unique_ptr<TFbCursor> TFbAttachment::OpenCursor(TFbTransaction& aTransaction, const QString& aSQL) {
    // The statement object is gone at the end of this line. The cursor survives it because its
    // constructor adds its own reference to the statement interface.
    return Prepare(aTransaction, aSQL)->OpenCursor(aTransaction);
}

void TFbAttachment::Detach() {
    if (!FAttachment)
        return;
    // The engine refuses to detach while transactions are open, so those still active are rolled
    // back first. Their owners keep the object, but its Get raises from then on.
    for (auto& weak : FTransactions) {
        if (auto transaction = weak.lock(); transaction && transaction->Active()) {
            try {
                transaction->Rollback();
            } catch (const Exception&) {
                // The detach below reports what still holds the attachment.
            }
        }
    }
    FTransactions.clear();
    FAttachment->detach(&FStatus);
    if (FStatus.Failed()) {
        // The reference is dropped before the error is raised, so after a failure this object
        // counts as detached and a second Detach, such as the destructor's, returns at once.
        FAttachment.Reset();
        FStatus.Raise();
    }
    FAttachment.Take();
}

// ---------------------------------------------------------------------------------------------------

TFbStatement::TFbStatement(const TFbClient& aClient, IAttachment* aAttachment, IStatement* aStatement)
    : FClient(aClient), FStatus(aClient), FStatement(aStatement) {
    // The attachment is borrowed, so a reference is added before TFbRef takes it over. The
    // statement comes fresh from the prepare and its own reference is simply taken over.
    aAttachment->addRef();
    FAttachment = TFbRef<IAttachment>(aAttachment);
    FInMeta = TFbRef<IMessageMetadata>(FStatement->getInputMetadata(&FStatus));
    FStatus.Check();
    FOutMeta = TFbRef<IMessageMetadata>(FStatement->getOutputMetadata(&FStatus));
    FStatus.Check();
    FParams = Describe(FInMeta.Get(), FStatus);
    FColumns = Describe(FOutMeta.Get(), FStatus);
    const unsigned inLength = FInMeta ? FInMeta->getMessageLength(&FStatus) : 0;
    FOutLength = FOutMeta ? FOutMeta->getMessageLength(&FStatus) : 0;
    FStatus.Check();
    // Each parameter starts as NULL, so one that is not set goes to the engine as NULL and not as
    // zero bytes. FParams must be filled by now, as SetNull finds the place of the null flag
    // there.
    FInBuffer.assign(inLength, 0);
    for (int i = 0; i < ParamCount(); ++i)
        SetNull(i);
}

TFbStatement::~TFbStatement() = default;

bool TFbStatement::HasCursor() const {
    TFbStatus status(FClient);
    const unsigned flags = FStatement->getFlags(&status);
    status.Check();
    return (flags & IStatement::FLAG_HAS_CURSOR) != 0;
}

// The way into the buffer for the setters: checks the index, marks the parameter as not null and
// returns the place of its data.
unsigned char* TFbStatement::ParamData(int aIndex, const char* aOperation) {
    if (aIndex < 0 || aIndex >= ParamCount())
        throw Exception(Format("TFbStatement.%s: Parameter %d out of range 0..%d",
                               {aOperation, aIndex, ParamCount() - 1}));
    const TFbColumn& param = FParams[static_cast<size_t>(aIndex)];
    *reinterpret_cast<short*>(&FInBuffer[param.NullOffset]) = 0;
    // An earlier blob for this parameter is forgotten, so the last value set counts; after SetNull
    // no blob is written for it.
    std::erase_if(FPendingBlobs, [aIndex](const TPendingBlob& b) { return b.Index == aIndex; });
    return &FInBuffer[param.Offset];
}

void TFbStatement::SetNull(int aIndex) {
    // Called for its check and for dropping a waiting blob. It also clears the null flag, so the
    // flag has to be set after it.
    ParamData(aIndex, "SetNull");
    *reinterpret_cast<short*>(&FInBuffer[FParams[static_cast<size_t>(aIndex)].NullOffset]) = -1;
}

namespace {
[[noreturn]] void RaiseParam(const char* aOperation, int aIndex, const TFbColumn& aParam) {
    throw Exception(Format("TFbStatement.%s: Parameter %d of type %s cannot take this value",
                           {aOperation, aIndex, TypeName(aParam.Type)}));
}

// Refuses a value outside the range of the column instead of letting it wrap: 40000 for a SMALLINT
// raises, where a plain cast would store -25536.
template <class T>
void StoreInteger(unsigned char* aData, int64_t aValue, const char* aOperation, int aIndex,
                  const TFbColumn& aParam) {
    if (aValue < std::numeric_limits<T>::min() || aValue > std::numeric_limits<T>::max())
        RaiseParam(aOperation, aIndex, aParam);
    const T value = static_cast<T>(aValue);
    std::memcpy(aData, &value, sizeof(T));
}

void StoreScaled(unsigned char* aData, double aScaled, const char* aOperation, int aIndex,
                 const TFbColumn& aParam) {
    // The limit lies just under 2^63, about 9.22e18, so the rounding below stays within int64_t.
    // Infinity and NaN are refused here too, as they have no integer form.
    if (!std::isfinite(aScaled) || std::fabs(aScaled) >= 9.2e18)
        RaiseParam(aOperation, aIndex, aParam);
    const int64_t value = std::llround(aScaled);
    switch (aParam.Type) {
    case SQL_SHORT:
        StoreInteger<int16_t>(aData, value, aOperation, aIndex, aParam);
        break;
    case SQL_LONG:
        StoreInteger<int32_t>(aData, value, aOperation, aIndex, aParam);
        break;
    default:
        StoreInteger<int64_t>(aData, value, aOperation, aIndex, aParam);
        break;
    }
}
} // namespace

void TFbStatement::SetInt64(int aIndex, int64_t aValue) {
    unsigned char* data = ParamData(aIndex, "SetInt64");
    const TFbColumn& param = FParams[static_cast<size_t>(aIndex)];
    switch (param.Type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (param.Scale == 0) {
            if (param.Type == SQL_SHORT)
                StoreInteger<int16_t>(data, aValue, "SetInt64", aIndex, param);
            else if (param.Type == SQL_LONG)
                StoreInteger<int32_t>(data, aValue, "SetInt64", aIndex, param);
            else
                std::memcpy(data, &aValue, sizeof(int64_t));
        } else {
            // A scaled column stores an integer of its smallest unit: 12 for a NUMERIC with scale
            // -2 is stored as 12 * 100 = 1200.
            StoreScaled(data, static_cast<double>(aValue) * Pow10(-param.Scale), "SetInt64", aIndex, param);
        }
        break;
    case SQL_FLOAT: {
        const float value = static_cast<float>(aValue);
        std::memcpy(data, &value, sizeof(float));
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const double value = static_cast<double>(aValue);
        std::memcpy(data, &value, sizeof(double));
        break;
    }
    case SQL_BOOLEAN:
        *data = aValue != 0 ? 1 : 0;
        break;
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB:
        SetText(aIndex, QString::number(aValue));
        break;
    default:
        RaiseParam("SetInt64", aIndex, param);
    }
}

void TFbStatement::SetDouble(int aIndex, double aValue) {
    unsigned char* data = ParamData(aIndex, "SetDouble");
    const TFbColumn& param = FParams[static_cast<size_t>(aIndex)];
    switch (param.Type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // With scale -2 the value 12.34 is stored as 1234. With scale 0 the factor is 1, and the
        // value is rounded to the nearest whole number, halves away from zero.
        StoreScaled(data, aValue * Pow10(-param.Scale), "SetDouble", aIndex, param);
        break;
    case SQL_FLOAT: {
        const float value = static_cast<float>(aValue);
        std::memcpy(data, &value, sizeof(float));
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        std::memcpy(data, &aValue, sizeof(double));
        break;
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB:
        SetText(aIndex, FloatToStrG(aValue));
        break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        // A double given to a date or time parameter is taken as a TDateTime, which is itself a
        // count of days.
        SetDateTime(aIndex, aValue);
        break;
    default:
        RaiseParam("SetDouble", aIndex, param);
    }
}

void TFbStatement::SetText(int aIndex, const QString& aValue) {
    const TFbColumn& param =
        FParams[static_cast<size_t>(std::clamp(aIndex, 0, std::max(0, ParamCount() - 1)))];
    switch (ParamCount() > 0 ? param.Type : 0u) {
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB:
        SetBytes(aIndex, param.CharSet == kCharSetOctets ? aValue.toLatin1() : aValue.toUtf8());
        return;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        bool ok = false;
        const QString text = aValue.trimmed();
        const qlonglong asInteger = text.toLongLong(&ok);
        // Whole numbers go in as integers where the column allows it, since a double would lose
        // the last digits of a large BIGINT: 9007199254740993 would become 9007199254740992. For a
        // column with a scale the text takes the route through the double below.
        if (ok && param.Scale == 0 && param.Type != SQL_FLOAT && param.Type != SQL_DOUBLE) {
            SetInt64(aIndex, asInteger);
            return;
        }
        const double asFloat = text.toDouble(&ok);
        if (!ok)
            RaiseParam("SetText", aIndex, param);
        SetDouble(aIndex, asFloat);
        return;
    }
    default:
        // Called for its range check, so that a bad index is reported as such before the type is
        // blamed. Date, time and boolean parameters take no text and end here.
        ParamData(aIndex, "SetText");
        RaiseParam("SetText", aIndex, param);
    }
}

void TFbStatement::SetBytes(int aIndex, const QByteArray& aValue) {
    unsigned char* data = ParamData(aIndex, "SetBytes");
    const TFbColumn& param = FParams[static_cast<size_t>(aIndex)];
    const auto size = static_cast<unsigned>(aValue.size());
    switch (param.Type) {
    case SQL_VARYING: {
        // Length counts bytes, not characters: in UTF-8 an "é" takes two. Longer values raise and
        // are not cut.
        if (size > param.Length)
            throw Exception(Format("TFbStatement.SetBytes: Parameter %d holds at most %d bytes, got %d",
                                   {aIndex, static_cast<int>(param.Length), static_cast<int>(size)}));
        // A VARCHAR in the buffer is a two-byte length followed by the bytes, and param.Length
        // does not include those two.
        const auto length = static_cast<uint16_t>(size);
        std::memcpy(data, &length, sizeof(length));
        std::memcpy(data + sizeof(length), aValue.constData(), size);
        break;
    }
    case SQL_TEXT:
        if (size > param.Length)
            throw Exception(Format("TFbStatement.SetBytes: Parameter %d holds at most %d bytes, got %d",
                                   {aIndex, static_cast<int>(param.Length), static_cast<int>(size)}));
        std::memcpy(data, aValue.constData(), size);
        // A CHAR has no length of its own in the buffer, so the rest of the field must be filled
        // with spaces or bytes of an earlier value would follow the new one.
        std::memset(data + size, ' ', param.Length - size);
        break;
    case SQL_BLOB:
        // A blob can only be created within a transaction, which is not known here, so the bytes
        // wait for WriteBlobs.
        FPendingBlobs.push_back({aIndex, aValue});
        break;
    default:
        RaiseParam("SetBytes", aIndex, param);
    }
}

void TFbStatement::SetDateTime(int aIndex, TDateTime aValue) {
    unsigned char* data = ParamData(aIndex, "SetDateTime");
    const TFbColumn& param = FParams[static_cast<size_t>(aIndex)];
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    FbFromDateTime(aValue, date, time);
    switch (param.Type) {
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP value{date, time};
        std::memcpy(data, &value, sizeof(value));
        break;
    }
    case SQL_TYPE_DATE:
        // A DATE takes only the day and a TIME, below, only the time of day; the other half of the
        // value is dropped.
        std::memcpy(data, &date, sizeof(date));
        break;
    case SQL_TYPE_TIME:
        std::memcpy(data, &time, sizeof(time));
        break;
    case SQL_TEXT:
    case SQL_VARYING: {
        const QDateTime value = QDateTimeFromDateTime(aValue);
        // One of the layouts AsDateTime parses, so a moment stored as text can be read back as a
        // date.
        SetText(aIndex, value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        std::memcpy(data, &aValue, sizeof(double));
        break;
    default:
        RaiseParam("SetDateTime", aIndex, param);
    }
}

// Creates the waiting blobs and puts their ids into the input buffer, so it must run before the
// buffer is sent. The list is kept: executing again makes new blobs in that transaction. Empty
// data gives an empty blob, which differs from NULL.
void TFbStatement::WriteBlobs(TFbTransaction& aTransaction) {
    for (const TPendingBlob& pending : FPendingBlobs) {
        const TFbColumn& param = FParams[static_cast<size_t>(pending.Index)];
        ISC_QUAD id{};
        TFbRef<IBlob> blob(FAttachment->createBlob(&FStatus, aTransaction.Get(), &id, 0, nullptr));
        FStatus.Check();
        const char* data = pending.Data.constData();
        qsizetype left = pending.Data.size();
        while (left > 0) {
            // Data goes over in pieces of at most 32768 bytes: 100000 bytes take three full
            // segments and one of 1696.
            const unsigned chunk = static_cast<unsigned>(std::min<qsizetype>(left, 32768));
            blob->putSegment(&FStatus, chunk, data);
            FStatus.Check();
            data += chunk;
            left -= chunk;
        }
        blob->close(&FStatus);
        FStatus.Check();
        // The successful close has released the interface, so the pointer is given up without a
        // second release.
        blob.Take();
        std::memcpy(&FInBuffer[param.Offset], &id, sizeof(id));
    }
}

// Returns the number of records affected. A statement that yields a cursor is opened and closed
// without fetching and counts as 0; OpenCursor then writes the blobs, so they are not written
// twice.
int64_t TFbStatement::Execute(TFbTransaction& aTransaction) {
    if (HasCursor()) {
        OpenCursor(aTransaction)->Close();
        return 0;
    }
    WriteBlobs(aTransaction);
    // A statement can return a single row without a cursor, as a procedure call does. The engine
    // needs room for it, but the row is not passed on.
    std::vector<unsigned char> out(FOutLength);
    FStatement->execute(&FStatus, aTransaction.Get(), FInMeta.Get(), FInBuffer.data(), FOutMeta.Get(),
                        out.empty() ? nullptr : out.data());
    FStatus.Check();
    const ISC_UINT64 affected = FStatement->getAffectedRecords(&FStatus);
    FStatus.Check();
    return static_cast<int64_t>(affected);
}

// The blobs come first, as the input buffer must hold their ids when it is sent. The cursor gets
// its own copy of the column list, so it can outlive this object.
std::unique_ptr<TFbCursor> TFbStatement::OpenCursor(TFbTransaction& aTransaction) {
    WriteBlobs(aTransaction);
    ITransaction* transaction = aTransaction.Get();
    IResultSet* resultSet =
        FStatement->openCursor(&FStatus, transaction, FInMeta.Get(), FInBuffer.data(), FOutMeta.Get(), 0);
    FStatus.Check();
    return std::make_unique<TFbCursor>(FClient, FStatement.Get(), FColumns, FOutLength, FAttachment.Get(),
                                       transaction, resultSet);
}

// ---------------------------------------------------------------------------------------------------

TFbCursor::TFbCursor(const TFbClient& aClient, IStatement* aStatement, std::vector<TFbColumn> aColumns,
                     unsigned aBufferLength, IAttachment* aAttachment, ITransaction* aTransaction,
                     IResultSet* aResultSet)
    : FClient(aClient), FStatus(aClient), FResultSet(aResultSet), FColumns(std::move(aColumns)),
      FBuffer(aBufferLength) {
    // The three interfaces are borrowed and each gets an extra reference for the life of the
    // cursor; ReadBlob needs the attachment and the transaction long after the opening. The
    // reference keeps the interface alive but does not keep the transaction from being ended.
    aStatement->addRef();
    FStatement = TFbRef<IStatement>(aStatement);
    aAttachment->addRef();
    FAttachment = TFbRef<IAttachment>(aAttachment);
    aTransaction->addRef();
    FTransaction = TFbRef<ITransaction>(aTransaction);
}

TFbCursor::~TFbCursor() {
    Close();
}

bool TFbCursor::Fetch() {
    if (!FResultSet)
        return false;
    const int result = FResultSet->fetchNext(&FStatus, FBuffer.data());
    // Some failures (a cursor whose attachment has gone) come back with RESULT_OK and an error status.
    if (result == IStatus::RESULT_OK && !FStatus.Failed()) {
        FHasRow = true;
        return true;
    }
    // Cleared at the end of the rows and on an error alike, so Data refuses to hand out what is
    // left in the buffer from the last row.
    FHasRow = false;
    if (result == IStatus::RESULT_NO_DATA && !FStatus.Failed()) {
        // The engine's cursor is closed as soon as the rows run out. A further Fetch then finds no
        // result set and returns false again.
        Close();
        return false;
    }
    FStatus.Raise();
}

void TFbCursor::Close() {
    EndInterface(FResultSet, FStatus, [&](IResultSet* r) { r->close(&FStatus); });
}

int TFbCursor::FieldIndex(const QString& aName) const {
    // Case is ignored, and of columns with the same name the first is returned; -1 means there is
    // none.
    for (size_t i = 0; i < FColumns.size(); ++i) {
        if (FColumns[i].Name.compare(aName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int TFbCursor::CharLength(int aIndex) const {
    const TFbColumn& column = Column(aIndex);
    // A VARCHAR(10) in UTF-8 has a length of 40 bytes, and 40 / 4 gives back 10.
    return static_cast<int>(column.Length / BytesPerChar(column.CharSet));
}

// Checks the index and that there is a current row before giving the place of a field. The pointer
// is into the row buffer, which the next Fetch overwrites.
const unsigned char* TFbCursor::Data(int aIndex) const {
    if (aIndex < 0 || aIndex >= FieldCount())
        throw Exception(Format("TFbCursor: Field index %d out of range 0..%d", {aIndex, FieldCount() - 1}));
    if (!FHasRow)
        throw Exception(QStringLiteral("TFbCursor: No current row"));
    return FBuffer.data() + FColumns[static_cast<size_t>(aIndex)].Offset;
}

bool TFbCursor::IsNull(int aIndex) const {
    // Called only for its checks; the flag itself lies at a place of its own in the buffer.
    Data(aIndex);
    return *reinterpret_cast<const short*>(FBuffer.data() +
                                           FColumns[static_cast<size_t>(aIndex)].NullOffset) != 0;
}

void TFbCursor::RaiseConversion(int aIndex, const char* aTarget) const {
    const TFbColumn& column = Column(aIndex);
    throw Exception(Format("Field \"%s\" of type %s cannot be read as %s",
                           {column.Name, TypeName(column.Type), aTarget}));
}

// NULL reads as 0, so a caller to whom the difference matters asks IsNull first. Numbers with a
// fraction are rounded to the nearest whole number, halves away from zero.
int64_t TFbCursor::AsInt64(int aIndex) const {
    const unsigned char* data = Data(aIndex);
    if (IsNull(aIndex))
        return 0;
    const TFbColumn& column = Column(aIndex);
    int64_t raw = 0;
    switch (column.Type) {
    case SQL_SHORT: {
        int16_t v;
        std::memcpy(&v, data, sizeof(v));
        raw = v;
        break;
    }
    case SQL_LONG: {
        int32_t v;
        std::memcpy(&v, data, sizeof(v));
        raw = v;
        break;
    }
    case SQL_INT64:
        std::memcpy(&raw, data, sizeof(raw));
        break;
    case SQL_BOOLEAN:
        return *data != 0 ? 1 : 0;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return std::llround(AsDouble(aIndex));
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
        bool ok = false;
        const QString text = AsString(aIndex).trimmed();
        // Tried as an integer first to keep each digit of a large number; only text such as "12.6"
        // goes through the double and becomes 13.
        const qlonglong value = text.toLongLong(&ok);
        if (ok)
            return value;
        const double asFloat = text.toDouble(&ok);
        if (!ok)
            RaiseConversion(aIndex, "integer");
        return std::llround(asFloat);
    }
    default:
        RaiseConversion(aIndex, "integer");
    }
    // The raw value counts the smallest unit: 1250 with scale -2 is 12.5 and comes back as 13.
    // BOOLEAN, floating-point and text columns have returned before this step.
    if (column.Scale < 0)
        return std::llround(static_cast<double>(raw) / Pow10(-column.Scale));
    return raw;
}

// Reads through AsInt64 and raises when the value does not fit, so a large BIGINT is not silently
// cut to its lower half.
int32_t TFbCursor::AsInt32(int aIndex) const {
    const int64_t value = AsInt64(aIndex);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        RaiseConversion(aIndex, "32-bit integer");
    return static_cast<int32_t>(value);
}

double TFbCursor::AsDouble(int aIndex) const {
    const unsigned char* data = Data(aIndex);
    if (IsNull(aIndex))
        return 0.0;
    const TFbColumn& column = Column(aIndex);
    switch (column.Type) {
    case SQL_SHORT: {
        int16_t v;
        std::memcpy(&v, data, sizeof(v));
        // Divided by the power of ten, not multiplied by its inverse: 0.01 has no exact double,
        // while 1234 / 100 gives the double nearest to 12.34.
        return column.Scale < 0 ? v / Pow10(-column.Scale) : static_cast<double>(v);
    }
    case SQL_LONG: {
        int32_t v;
        std::memcpy(&v, data, sizeof(v));
        return column.Scale < 0 ? v / Pow10(-column.Scale) : static_cast<double>(v);
    }
    case SQL_INT64: {
        int64_t v;
        std::memcpy(&v, data, sizeof(v));
        return column.Scale < 0 ? static_cast<double>(v) / Pow10(-column.Scale) : static_cast<double>(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, data, sizeof(v));
        return v;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, data, sizeof(v));
        return v;
    }
    case SQL_BOOLEAN:
        return *data != 0 ? 1.0 : 0.0;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        // Dates and times come back as a count of days, the same form SetDouble accepts for them.
        return AsDateTime(aIndex);
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
        bool ok = false;
        const double value = AsString(aIndex).trimmed().toDouble(&ok);
        if (!ok)
            RaiseConversion(aIndex, "number");
        return value;
    }
    default:
        RaiseConversion(aIndex, "number");
    }
}

TDateTime TFbCursor::AsDateTime(int aIndex) const {
    const unsigned char* data = Data(aIndex);
    if (IsNull(aIndex))
        return 0.0;
    const TFbColumn& column = Column(aIndex);
    switch (column.Type) {
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, data, sizeof(v));
        return FbToDateTime(v.timestamp_date, v.timestamp_time);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, data, sizeof(v));
        // A date without a time is its midnight.
        return FbToDateTime(v, 0);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, data, sizeof(v));
        // A time alone is a fraction of a day below 1: 216000000 units, 06:00, gives 0.25.
        return v / kTimeUnitsPerDay;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        const QString text = AsString(aIndex).trimmed();
        // Three layouts are tried in turn: ISO, the one SetDateTime writes to a text parameter,
        // and a date alone, which is set to midnight. Only when none fits is the text refused.
        QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!value.isValid())
            value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        if (!value.isValid())
            value = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (!value.isValid())
            RaiseConversion(aIndex, "date-time");
        return DateTimeFromQDateTime(value);
    }
    default:
        // Numbers are taken as a count of days. AsDouble sends date and time types back here, but
        // those are handled above, so the two cannot call each other without end.
        return AsDouble(aIndex);
    }
}

QString TFbCursor::AsString(int aIndex) const {
    const unsigned char* data = Data(aIndex);
    if (IsNull(aIndex))
        return QString();
    const TFbColumn& column = Column(aIndex);
    switch (column.Type) {
    case SQL_TEXT: {
        QString text =
            DecodeText(reinterpret_cast<const char*>(data), static_cast<int>(column.Length), column.CharSet);
        // Multi-byte character sets pad to the byte length; the declared width is the character count.
        const int width = CharLength(aIndex);
        // In UTF-8 a CHAR(3) fills 12 bytes, so "abc" arrives with nine spaces too many and is cut
        // back to 3 characters. Spaces within the declared width stay.
        if (column.CharSet != kCharSetOctets && column.CharSet != kCharSetNone && text.size() > width)
            text.truncate(width);
        return text;
    }
    case SQL_VARYING: {
        uint16_t length;
        std::memcpy(&length, data, sizeof(length));
        return DecodeText(reinterpret_cast<const char*>(data) + sizeof(length), length, column.CharSet);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        if (column.Scale >= 0)
            return QString::number(AsInt64(aIndex));
        int64_t raw = 0;
        if (column.Type == SQL_SHORT) {
            int16_t v;
            std::memcpy(&v, data, sizeof(v));
            raw = v;
        } else if (column.Type == SQL_LONG) {
            int32_t v;
            std::memcpy(&v, data, sizeof(v));
            raw = v;
        } else {
            std::memcpy(&raw, data, sizeof(raw));
        }
        // The decimal point is set into the digits, so no precision is lost through a double. Raw
        // -5 with scale -2 is padded to "005", split into "0" and "05" and gives "-0.05"; the sign
        // is added apart because "0" cannot carry it. Negating as unsigned also works for the
        // lowest int64_t, whose positive counterpart does not fit in the signed type.
        const QString digits =
            QString::number(raw < 0 ? -static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw))
                .rightJustified(-column.Scale + 1, QLatin1Char('0'));
        return (raw < 0 ? QStringLiteral("-") : QString()) + digits.left(digits.size() + column.Scale) +
               QLatin1Char('.') + digits.right(-column.Scale);
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FloatToStrG(AsDouble(aIndex));
    case SQL_BOOLEAN:
        return *data != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_TIMESTAMP:
        return QDateTimeFromDateTime(AsDateTime(aIndex)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case SQL_TYPE_DATE:
        return QDateFromDateTime(AsDateTime(aIndex)).toString(QStringLiteral("yyyy-MM-dd"));
    case SQL_TYPE_TIME:
        return QDateTimeFromDateTime(AsDateTime(aIndex)).time().toString(QStringLiteral("hh:mm:ss.zzz"));
    case SQL_BLOB: {
        const QByteArray bytes = AsBytes(aIndex);
        // Subtype 1 is text and is decoded as UTF-8; other blobs give one character per byte, so
        // no byte is lost.
        return column.SubType == 1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    default:
        RaiseConversion(aIndex, "text");
    }
}

// Gives the stored bytes without decoding. A CHAR keeps its full padded length here, unlike in
// AsString, and types without bytes of their own give their text in UTF-8.
QByteArray TFbCursor::AsBytes(int aIndex) const {
    const unsigned char* data = Data(aIndex);
    if (IsNull(aIndex))
        return QByteArray();
    const TFbColumn& column = Column(aIndex);
    switch (column.Type) {
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof(id));
        return ReadBlob(id);
    }
    case SQL_VARYING: {
        uint16_t length;
        std::memcpy(&length, data, sizeof(length));
        return QByteArray(reinterpret_cast<const char*>(data) + sizeof(length), length);
    }
    case SQL_TEXT:
        return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(column.Length));
    default:
        return AsString(aIndex).toUtf8();
    }
}

QByteArray TFbCursor::ReadBlob(const ISC_QUAD& aBlobId) const {
    ISC_QUAD id = aBlobId;
    TFbRef<IBlob> blob(FAttachment->openBlob(&FStatus, FTransaction.Get(), &id, 0, nullptr));
    FStatus.Check();
    QByteArray result;
    char segment[32768];
    for (;;) {
        unsigned length = 0;
        const int state = blob->getSegment(&FStatus, sizeof(segment), segment, &length);
        // RESULT_SEGMENT means that the buffer was full before the segment ended; the next call
        // brings the rest. Both cases append what was read, so the result does not show where
        // segments began.
        if (state == IStatus::RESULT_OK || state == IStatus::RESULT_SEGMENT)
            result.append(segment, static_cast<qsizetype>(length));
        else if (state == IStatus::RESULT_NO_DATA)
            break;
        else
            FStatus.Raise();
    }
    // The content is complete by now, so a failure to close the blob is dropped and the bytes are
    // still returned.
    EndInterface(blob, FStatus, [&](IBlob* b) { b->close(&FStatus); });
    return result;
}
