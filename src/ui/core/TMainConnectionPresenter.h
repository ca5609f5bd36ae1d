#pragma once

#include "TDACDatabaseConnection.h"
#include "TServerEntry.h"
#include "XY_RD_Points.h"

#include <QString>

#include <optional>

class TDACDatabase;
class TMainPresenter;

// What the main window's connection flow asks of its widgets.
class TMainConnectionView {
public:
    virtual ~TMainConnectionView() = default;

    // The part of the caption after the program's name: the open file, or that none is open.
    virtual void SetCaptionSuffix(const QString& aSuffix) = 0;
    // The map with its background layers only and no count of selected wells: the database closed,
    // or the previous one made way for another.
    virtual void ShowDatabaseClosed() = 0;
    // The map with the wells of the database just opened (TMainConnectionPresenter::Meetlocaties), the
    // focus on the substance chooser.
    virtual void ShowDatabaseOpened() = 0;
    // The server dialog, filled from aEntry (the remembered one, or empty fields); false when the user
    // cancelled. The password is asked for every time and kept nowhere.
    virtual bool AskServerLogin(std::optional<TServerEntry>& aEntry, QString& aPassword) = 0;
};

// The main window's connection flow: the program's one connection, the commands that open and close
// its file (the last opened one at the start, "Open other", a file handed over by the command line or
// a second start, "Close"), the per-database singletons of the file that is open, and what the window
// shows of it. The selection state and the store belong to the main presenter, which this one tells.
class TMainConnectionPresenter {
public:
    // aProgramFolder holds the template database and the client folder.
    TMainConnectionPresenter(TMainConnectionView& aView, TMainPresenter& aMain,
                             const QString& aProgramFolder);
    ~TMainConnectionPresenter();
    TMainConnectionPresenter(const TMainConnectionPresenter&) = delete;
    TMainConnectionPresenter& operator=(const TMainConnectionPresenter&) = delete;

    // Creates the connection, with no file open yet.
    void Start();
    // The store, the per-database singletons and the connection go, in that order; an open file closes.
    // Only after Start; the destructor calls it.
    void Finish();

    // Runs a connection command and, when it was carried out, makes the per-database singletons of the
    // file now open. False when the user cancelled. A failure raises; with a file still open it is
    // reported as an internal error first.
    bool OpenDatabase(TDBConnectionMode aMode);

    // The start without a file handed over: the remembered file, shown when it opened; a remembered
    // server entry asks for its password first. Raises.
    void OpenLastOpened();
    // File > Connect to a server: the dialog, then the database on the server in place of the open one.
    // A failure raises and keeps the open database; false when the user cancelled.
    bool ConnectToServer();
    // The database aEntry on its server as aEntry's user.
    bool ConnectServer(const TServerEntry& aEntry, const QString& aPassword);
    // The remembered server entry, when the remembered database is one.
    static std::optional<TServerEntry> RememberedServerEntry();
    // File > Open other: a file opened replaces the selection and the map of the previous one.
    void OpenOther();
    // A file handed over: the steps, checks and messages of "Open other" without its dialog.
    void OpenHandedOver(const QString& aPath);
    // File > Close; nothing happens without an open file.
    void Close();

    // The open database, or nullptr before one was opened.
    TDACDatabase* DB() const { return FDB; }
    bool DBConnected() const;
    // The wells of the chosen type in the open database (one polyline), empty without one.
    const TAXY_RD_Points& Meetlocaties() const { return FMeetlocaties; }
    // Appends one polyline with the locations of every well of the chosen type.
    void LoadMeetlocaties(TAXY_RD_Points& aMeetlocaties) const;

private:
    void CloseDatabaseState();
    // The per-database singletons of the database the connection now holds, and the caption.
    void AdoptConnectedDatabase(const QString& aCaptionSuffix);
    void ShowOpenedDatabase();
    void CreateDatabaseSingletons();
    static void DestroyDatabaseSingletons();
    QString ProgramFile(const QString& aFileName) const;

    TMainConnectionView& FView;
    TMainPresenter& FMain;
    QString FProgramFolder;
    bool FStarted = false;
    TDACDatabase* FDB = nullptr;
    TAXY_RD_Points FMeetlocaties;
};
