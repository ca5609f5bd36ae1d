/*
 * Opens, switches and closes the main window's database, from a file or a server, and keeps the
 * main presenter, the view and the per-database singletons in step with it. Start has to run
 * before any open, and Finish undoes it. A switch first gets the new connection, then detaches the
 * store, rebuilds the singletons on FDB, and finally loads the well locations and the network
 * tree. FDB is the one pointer these steps share; it is null until the first open or connect.
 */
#include "TMainConnectionPresenter.h"

#include "AppSettings.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "Format.h"
#include "MainGuards.h"
#include "MeetlocatiesQuery.h"
#include "PlatformServices.h"
#include "TDACDatabase.h"
#include "TIsomerRelations.h"
#include "TLanguagesManager.h"
#include "TMainPresenter.h"
#include "TPresetOpenFileAnswer.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <utility>

namespace {

const char* const ClassName = "TMainConnectionPresenter";
const char* const ApplicationName = "Freatica";
const char* const DatabaseUser = "sysdba";
// Relative to the program folder.
const char* const ClientFolder = "Bin";
const char* const DefaultNewDatabaseName = "Freatica_4.3.2";
// Relative to the program folder.
const char* const TemplateDatabase = "Database/Freatica_4.3.2_template.fdb";
const char* const RequiredDatabaseName = "FREATICA";

} // namespace

TMainConnectionPresenter::TMainConnectionPresenter(TMainConnectionView& aView, TMainPresenter& aMain,
                                                   const QString& aProgramFolder)
    : FView(aView), FMain(aMain), FProgramFolder(aProgramFolder) {}

// Finish does nothing the second time, so it may also be called earlier. Otherwise the main
// presenter must still exist here, because Finish uses it.
TMainConnectionPresenter::~TMainConnectionPresenter() {
    Finish();
}

void TMainConnectionPresenter::Start() {
    TDACDatabaseConnection::CreateSingleton();
    FStarted = true;
    FDB = nullptr;
}

void TMainConnectionPresenter::Finish() {
    // Tests and clears the flag in one step, so a repeated call, or one without Start, returns
    // here.
    if (!std::exchange(FStarted, false))
        return;
    // The store goes before the per-database singletons and their connection.
    FMain.SetDatabase(nullptr);
    DestroyDatabaseSingletons();
    FDB = nullptr;
    FMeetlocaties.clear();
    // Closes an open database.
    TDACDatabaseConnection::DestroySingleton();
}

bool TMainConnectionPresenter::DBConnected() const {
    return FDB && FDB->Connected();
}

// Also runs on the first open and when Finish follows Start directly, before any of these have
// been created.
void TMainConnectionPresenter::DestroyDatabaseSingletons() {
    DestroyRecordSetDefinitions();
    TIsomerRelations::DestroySingleton();
    TdcsProductGroep::DestroySingleton();
    TdcsStof::DestroySingleton();
}

// Needs FDB set and connected. Building the isomer groups fails when a substance is in two groups,
// and that error ends the opening.
void TMainConnectionPresenter::CreateDatabaseSingletons() {
    CreateRecordSetDefinitions(FDB->DBType());
    TIsomerRelations::CreateSingleton(FDB);
    TdcsProductGroep::CreateSingleton(FDB);
    TdcsStof::CreateSingleton(FDB);
}

QString TMainConnectionPresenter::ProgramFile(const QString& aFileName) const {
    return QDir(FProgramFolder).filePath(aFileName);
}

// Returns false when the connection reports that nothing was done; the store and singletons in use
// are then untouched. True also covers a close, so callers that need a database check DBConnected.
// Loading the map is left to ShowOpenedDatabase.
bool TMainConnectionPresenter::OpenDatabase(TDBConnectionMode aMode) {
    // Busy, upgrades included: nothing may use the store or the connection meanwhile.
    TMainPresenter::TBusy busy(FMain);
    TDACDatabaseConnection& connection = TDACDatabaseConnection::GetSingleton();
    // Set before the attempt, so that DBConnected in the catch block has a connection to ask on
    // the first open as well.
    if (!FDB)
        FDB = connection.DACDatabase();
    try {
        const bool done = connection.GetDBConnection(
            aMode, QString::fromLatin1(ApplicationName), QString::fromLatin1(DefaultNewDatabaseName),
            QString::fromLatin1(TLanguagesManager::ApplicationRegistrySubKey),
            ProgramFile(QString::fromLatin1(TemplateDatabase)), QString::fromLatin1(AppSettings::KeyDbPath),
            QString::fromLatin1(DatabaseUser),
            AppSettings::ReadString(AppSettings::KeyDbPassword,
                                    QString::fromLatin1(AppSettings::DefaultDbPassword)),
            dtDBXFirebirdEmbedded, QString::fromLatin1(RequiredDatabaseName),
            ProgramFile(QString::fromLatin1(ClientFolder)));
        if (!done)
            return false;
        // The store and the per-database singletons of the previous file go before it does.
        FMain.SetDatabase(nullptr);
        DestroyDatabaseSingletons();
        // Fetched again after the switch, so nothing below relies on the connection having kept
        // the same object.
        FDB = connection.DACDatabase();
        if (FDB->Connected()) {
            AdoptConnectedDatabase(aMode == cmLastOpened ? Format("%s (Last opened)", {FDB->DBPath()})
                                                         : FDB->DBPath());
        } else {
            // Being done without a connection is a proper outcome for cmClose alone.
            Assert(aMode == cmClose, Format("%s.%s : %s", {ClassName, "OpenDatabase", "Not connected"}));
            FView.SetCaptionSuffix(QStringLiteral("(No database open)"));
            FMain.UpdateControlsAccess();
        }
        return true;
    } catch (const std::exception& e) {
        FMain.UpdateControlsAccess();
        // The dialog is for failures with a connection standing, such as a singleton that could
        // not be built on the new file. Without a connection the caller just gets the exception.
        if (DBConnected()) {
            const auto* known = dynamic_cast<const Exception*>(&e);
            PlatformServices::Get().MessageDlg(
                Format("Internal error, please report. (%s)",
                       {known ? known->Message() : QString::fromUtf8(e.what())}),
                TMsgDlgType::mtError, mbOK);
        }
        // Rethrown so that callers do not go on to show a database that was not fully adopted.
        throw;
    }
}

// The last part of opening, shared by the file and the server route. The texts for true and false
// are set before the singletons receive the connection.
void TMainConnectionPresenter::AdoptConnectedDatabase(const QString& aCaptionSuffix) {
    FDB->SetServerBoolTrue(QStringLiteral("Y"));
    FDB->SetServerBoolFalse(QStringLiteral("N"));
    CreateDatabaseSingletons();
    FView.SetCaptionSuffix(aCaptionSuffix);
    FMain.UpdateControlsAccess();
}

// One setting remembers both kinds of database: a text that parses is a server entry, and an empty
// result sends OpenLastOpened down the file route.
std::optional<TServerEntry> TMainConnectionPresenter::RememberedServerEntry() {
    return TServerEntry::Parse(AppSettings::ReadString(AppSettings::KeyDbPath));
}

// Unlike OpenDatabase this shows no error dialog; exceptions go straight to the caller. On false,
// the store and singletons of the current database stay as they were.
bool TMainConnectionPresenter::ConnectServer(const TServerEntry& aEntry, const QString& aPassword) {
    bool done = false;
    {
        TMainPresenter::TBusy busy(FMain);
        TDACDatabaseConnection& connection = TDACDatabaseConnection::GetSingleton();
        // Runs on every way out of the block, exceptions included. It is declared after busy and
        // so runs while busy still holds; the second guard below updates the controls again after
        // loading.
        const auto update = qScopeGuard([this] { FMain.UpdateControlsAccess(); });
        done = connection.ConnectServer(aEntry, aPassword, QString::fromLatin1(ApplicationName),
                                        QString::fromLatin1(TLanguagesManager::ApplicationRegistrySubKey),
                                        ProgramFile(QString::fromLatin1(TemplateDatabase)),
                                        QString::fromLatin1(AppSettings::KeyDbPath),
                                        QString::fromLatin1(RequiredDatabaseName));
        if (!done)
            return false;
        // The store and the per-database singletons of the previous database go before it does.
        FMain.SetDatabase(nullptr);
        DestroyDatabaseSingletons();
        FDB = connection.DACDatabase();
        AdoptConnectedDatabase(FDB->ServerDisplayName());
    }
    const auto update = qScopeGuard([this] { FMain.UpdateControlsAccess(); });
    // Clears the locations and selection of the previous database. The new connection in FDB is
    // not affected.
    CloseDatabaseState();
    ShowOpenedDatabase();
    return true;
}

bool TMainConnectionPresenter::ConnectToServer() {
    std::optional<TServerEntry> entry = RememberedServerEntry();
    QString password;
    // The remembered entry goes into the question and is read back from the same variable, so it
    // can still be empty after a positive answer.
    if (!FView.AskServerLogin(entry, password) || !entry)
        return false;
    return ConnectServer(*entry, password);
}

// Appends one set of points to the list without clearing it; FDB must be connected.
void TMainConnectionPresenter::LoadMeetlocaties(TAXY_RD_Points& aMeetlocaties) const {
    // A database without wells of the type opens all the same; its map shows no locations.
    int32_t putTypeCount = 0;
    aMeetlocaties.push_back(QueryMeetlocaties(*FDB, FMain.SelectedPutType(), putTypeCount));
}

void TMainConnectionPresenter::ShowOpenedDatabase() {
    FMain.SetDatabase(FDB);
    {
        // Never committed, as it only reads: the guard rolls back at the end of the block, also
        // when the query throws.
        TReadTransactionGuard transaction(FDB);
        LoadMeetlocaties(FMeetlocaties);
    }
    FMain.FillMeetnetTree();
    FView.ShowDatabaseOpened();
}

// Clears what was derived from the database, not the connection itself, so it serves both a close
// and a switch to a database that is already open.
void TMainConnectionPresenter::CloseDatabaseState() {
    FMeetlocaties.clear();
    FMain.SetDatabase(nullptr);
    FMain.ClearSelectionState();
    FMain.UpdateControlsAccess();
    FView.ShowDatabaseClosed();
}

void TMainConnectionPresenter::OpenLastOpened() {
    if (std::optional<TServerEntry> entry = RememberedServerEntry()) {
        QString password;
        if (FView.AskServerLogin(entry, password) && entry) {
            ConnectServer(*entry, password);
        } else {
            FView.SetCaptionSuffix(QStringLiteral("(No database open)"));
            FMain.UpdateControlsAccess();
        }
        return;
    }
    // The result is not used; the connection's own state decides whether there is something to
    // show.
    OpenDatabase(cmLastOpened);
    if (DBConnected())
        ShowOpenedDatabase();
    // The controls follow the store the file brought.
    FMain.UpdateControlsAccess();
}

void TMainConnectionPresenter::OpenOther() {
    if (!OpenDatabase(cmOpenOther))
        return;
    const auto update = qScopeGuard([this] { FMain.UpdateControlsAccess(); });
    Assert(DBConnected(), Format("%s.%s : %s", {ClassName, "OpenOther", "Not connected"}));
    // Comes after the new file has opened, so a refused open leaves the current map and selection
    // in place.
    CloseDatabaseState();
    ShowOpenedDatabase();
}

void TMainConnectionPresenter::OpenHandedOver(const QString& aPath) {
    // Must stay a named local, so that it lives until OpenOther has returned. A relative path is
    // resolved against the current directory.
    TPresetOpenFileAnswer answer(QFileInfo(aPath).absoluteFilePath());
    OpenOther();
}

void TMainConnectionPresenter::Close() {
    if (!DBConnected())
        return;
    // Updates the controls even when closing throws.
    const auto update = qScopeGuard([this] { FMain.UpdateControlsAccess(); });
    OpenDatabase(cmClose);
    CloseDatabaseState();
}
