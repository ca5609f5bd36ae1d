/*
 * Switches the program from one database to another without giving up the open one on a failure.
 * To open a database, both commands build a second TDACDatabase beside the current one, connect,
 * check and upgrade it there, and only then disconnect the current one and move the new one into
 * FDACDatabase. GetDBConnection works on files, with TDBPathProvider choosing the path;
 * ConnectServer works on a server entry. Callers reach the connection through DACDatabase, where a
 * thread can put its own in front with TThreadDatabase.
 */
#include "TDACDatabaseConnection.h"

#include "Exception.h"
#include "Format.h"
#include "TDBPathProvider.h"
#include "TfrmDBUpdate.h"

TDACDatabaseConnection::TDACDatabaseConnection() : FDACDatabase(std::make_unique<TDACDatabase>()) {}

TDACDatabaseConnection::~TDACDatabaseConnection() = default;

namespace {
// One pointer per thread, null until set, so an override made in one thread is not seen by the
// others.
thread_local TDACDatabase* tThreadDatabase = nullptr;
} // namespace

TDACDatabase* TDACDatabaseConnection::DACDatabase() const {
    if (tThreadDatabase)
        return tThreadDatabase;
    Assert(FDACDatabase != nullptr, QStringLiteral("internal error: no connection object"));
    return FDACDatabase.get();
}

// Keeps the pointer it replaces, so nested scopes restore one another when they end in reverse
// order. It must end in the thread that made it, since the destructor writes the pointer of the
// thread it runs in.
TDACDatabaseConnection::TThreadDatabase::TThreadDatabase(TDACDatabase* aDB)
    : FPrevious(std::exchange(tThreadDatabase, aDB)) {}

TDACDatabaseConnection::TThreadDatabase::~TThreadDatabase() {
    tThreadDatabase = FPrevious;
}

bool TDACDatabaseConnection::GetDBConnection(
    TDBConnectionMode aMode, const QString& aApplicationName, const QString& aDBDefaultNewName,
    const QString& aRegSoftwareSubPath, const QString& aTemplateDBPath, const QString& aHKCUVarNameDB,
    const QString& aUserName, const QString& aPassword, TDACServerDBType aDBType,
    const QString& aRequiredDBName, const QString& aClientDir, TDBBeforeCloseEvent aDBBeforeCloseEvent) {
    // Only file databases pass; dtFirebirdServer, for one, ends in the assertion and goes through
    // ConnectServer instead.
    switch (aDBType) {
    case dtDBXInterBase:
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtDBXOpenODBCMSAccess:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        break;
    default:
        Assert(false, Format("%s.%s : DBType not supported", {ClassName, "GetDBConnection"}));
    }
    TDACDatabase& current = *DACDatabase();
    const bool connected = current.Connected();
    // Opening the last file needs a closed connection, saving as and closing need an open one;
    // cmOpenOther and cmCreateNew work from either state.
    if (aMode == cmLastOpened && connected)
        throw Exception(QStringLiteral("Internal error: cannot do cmLastOpened on a connected file"));
    if (aMode == cmSaveAs && !connected)
        throw Exception(QStringLiteral("Internal error: cannot do cmSaveAs on a not connected file"));
    if (aMode == cmClose && !connected)
        throw Exception(QStringLiteral("Internal error: cannot do cmClose on a not connected file"));
    current.SetDBBeforeCloseEvent(aDBBeforeCloseEvent);

    const auto createProvider = [&] {
        return std::make_unique<TDBPathProvider>(aApplicationName, aDBDefaultNewName, aRegSoftwareSubPath,
                                                 aTemplateDBPath, aHKCUVarNameDB, aUserName, aPassword,
                                                 aDBType, aRequiredDBName, aClientDir);
    };
    if (aMode == cmClose) {
        current.Disconnect();
        createProvider()->ClearLastOpened();
        return true;
    }

    std::unique_ptr<TDBPathProvider> provider = createProvider();
    // A copy of the open file is taken while the engine has let go of it.
    provider->SetSourceCopyGuard(
        [&](const std::function<void()>& aCopy) { current.ReleaseFileDuring(aCopy); });
    // A file that the provider accepted but that does not open is not remembered in place of the open
    // one; at start (cmLastOpened) nothing is remembered then, so that the choice window comes.
    const std::optional<QString> rememberedBefore = provider->LastOpenedValue();
    const auto forgetRefused = [&] {
        if (aMode == cmLastOpened)
            provider->ClearLastOpened();
        else
            provider->RestoreLastOpenedValue(rememberedBefore);
    };
    std::unique_ptr<TDACDatabase> opened;
    // Each round asks for a path and tries it. The loop ends with a connected candidate, with
    // false when no path or the open file was chosen, or with an exception; a Connect that returns
    // without a connection leads to another round.
    for (;;) {
        const bool isOpen = current.Connected();
        const QString openPath = isOpen ? current.DBPath() : QString();
        QString path;
        switch (aMode) {
        case cmLastOpened:
            path = provider->GetLastOpened();
            break;
        case cmOpenOther:
            path = provider->OpenOther(openPath);
            break;
        case cmCreateNew:
            path = provider->CreateNew(openPath);
            break;
        case cmSaveAs:
            path = provider->SaveAs(openPath);
            break;
        default:
            throw Exception(QStringLiteral("Internal error A8EC2C1B-4BFF-4A28-9802-7E8B59C07216"));
        }
        if (path.isEmpty() || (isOpen && SameDatabaseFile(path, openPath)))
            return false;

        // Declared before the candidate and so destroyed after it: the candidate's updater stays
        // valid even when Connect throws.
        TfrmDBUpdate update;
        update.SetApplicationTitle(aApplicationName);
        update.SetDBPath(path);
        auto candidate = std::make_unique<TDACDatabase>();
        // The program's schema keeps Booleans in one character; the upgrade may write them.
        candidate->SetServerBoolTrue(QStringLiteral("Y"));
        candidate->SetServerBoolFalse(QStringLiteral("N"));
        candidate->SetDBUpdater(update.Updater());
        try {
            candidate->Connect(aDBType, path, path, aUserName, aPassword, false, aClientDir);
        } catch (Exception& e) {
            // A remembered file that cannot be opened would otherwise fail, and be backed up, at every start.
            forgetRefused();
            e.SetMessage(Format("Could not connect to database file\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = %s, "
                                "ErrorClass = %s)",
                                {path, e.Message(), e.ClassName()}));
            throw;
        }
        // The update object ends with this round while the candidate lives on in opened, so the
        // link between them is cut first.
        candidate->SetDBUpdater(nullptr);
        if (candidate->Connected()) {
            opened = std::move(candidate);
            break;
        }
        candidate.reset();
        // For cmLastOpened this clears the remembered path, so the next round does not start from
        // the refused file again.
        forgetRefused();
    }
    // The provider's copy guard refers to current, so it goes before current is closed and
    // replaced.
    provider.reset();
    if (current.Connected())
        current.Disconnect();
    opened->SetDBBeforeCloseEvent(aDBBeforeCloseEvent);
    // Deletes the object owned until now: pointers to it that DACDatabase gave out earlier are
    // invalid from here on.
    FDACDatabase = std::move(opened);
    return true;
}

bool TDACDatabaseConnection::ConnectServer(const TServerEntry& aEntry, const QString& aPassword,
                                           const QString& aApplicationName,
                                           const QString& aRegSoftwareSubPath, const QString& aTemplateDBPath,
                                           const QString& aHKCUVarNameDB, const QString& aRequiredDBName,
                                           TDBBeforeCloseEvent aDBBeforeCloseEvent) {
    // Unlike for a file, this is not installed as the candidate's updater; UpdateDB is called
    // directly, after the checks.
    TfrmDBUpdate update;
    update.SetApplicationTitle(aApplicationName);
    update.SetDBPath(aEntry.DisplayName());
    auto candidate = std::make_unique<TDACDatabase>();
    candidate->SetServerBoolTrue(QStringLiteral("Y"));
    candidate->SetServerBoolFalse(QStringLiteral("N"));
    try {
        candidate->Connect(dtFirebirdServer, aEntry.HostSpec(), aEntry.Database, aEntry.User, aPassword,
                           false, QString());
        // Checked before anything could be written: a database of another program is left alone.
        if (!candidate->InquireSysDbInfo())
            throw Exception(Format("The database has no proper database info table, so it is not a \"%s\" "
                                   "database; its owner can set it up by opening it as a file.",
                                   {aRequiredDBName}));
        const QString name = candidate->DBName();
        // Case does not matter, so "FREATICA" passes for "Freatica"; an empty required name
        // accepts any database.
        if (!aRequiredDBName.isEmpty() && name.toUpper() != aRequiredDBName.toUpper())
            throw Exception(
                Format("Expecting a \"%s\" database, found a \"%s\" database.", {aRequiredDBName, name}));
        // On false the candidate is dropped, with the open database and the remembered value
        // untouched.
        if (!update.UpdateDB(candidate.get(), candidate->DBVersion(), false))
            return false;
    } catch (Exception& e) {
        // Also wraps the two check failures raised inside the try, so they too name the server
        // entry.
        e.SetMessage(Format("Could not connect to the server database\r\n\r\n\"%s\"\r\n\r\n%s",
                            {aEntry.DisplayName(), e.Message()}));
        throw;
    }
    // Serves only to write the remembered value, so it gets no password and a file type instead of
    // the server type.
    TDBPathProvider provider(aApplicationName, QStringLiteral("Freatica"), aRegSoftwareSubPath,
                             aTemplateDBPath, aHKCUVarNameDB, aEntry.User, QString(), dtDBXFirebirdEmbedded,
                             aRequiredDBName, QString());
    provider.RestoreLastOpenedValue(aEntry.Text());
    TDACDatabase& current = *DACDatabase();
    current.SetDBBeforeCloseEvent(aDBBeforeCloseEvent);
    if (current.Connected())
        current.Disconnect();
    candidate->SetDBBeforeCloseEvent(aDBBeforeCloseEvent);
    FDACDatabase = std::move(candidate);
    return true;
}
