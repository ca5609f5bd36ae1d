#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Message box kinds and buttons, as the windows of the system use them.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbClose = 1u << 8,
};
using TMsgDlgButtons = unsigned;

// The button a user chose; mrNone when a dialog was closed without a choice.
enum class TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrAll, mrClose };

// What core code needs from the desktop: message boxes, file dialogs, opening documents, processing
// pending events and the busy cursor. The Qt implementation lives with the windows; tests install
// the scripted one. Exactly one instance is installed at a time.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // A message box; "\r" and "\r\n" in aText are line breaks.
    virtual TModalResult MessageDlg(const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons,
                                    const QString& aCaption = QString()) = 0;
    // Open and save file dialogs: the chosen path, or empty when cancelled.
    virtual QString OpenFileDialog(const QString& aTitle, const QString& aFolder, const QString& aFilter) = 0;
    // aDefaultSuffix (without the dot) is added to a typed name without a suffix; with
    // aConfirmOverwrite the dialog asks before an existing file is chosen.
    virtual QString SaveFileDialog(const QString& aTitle, const QString& aPath, const QString& aFilter,
                                   const QString& aDefaultSuffix = QString(),
                                   bool aConfirmOverwrite = true) = 0;
    // Opens a file or web address with the desktop's associated program; false when that failed.
    virtual bool OpenDocument(const QString& aPathOrUrl) = 0;
    // Lets the user interface repaint and react while a long operation runs on its thread.
    virtual void ProcessEvents() = 0;
    // Busy cursor, nested: every push is matched by one pop.
    virtual void PushBusyCursor() = 0;
    virtual void PopBusyCursor() = 0;

    // The installed services; without an installed instance a silent default answers mrNone/empty.
    static PlatformServices& Get();
    // Installs aServices (taking ownership) and returns the previous one.
    static std::unique_ptr<PlatformServices> Install(std::unique_ptr<PlatformServices> aServices);
};

// Shows the busy cursor for its lifetime, restoring the previous one on every path.
class TBusyCursorGuard {
public:
    TBusyCursorGuard() { PlatformServices::Get().PushBusyCursor(); }
    ~TBusyCursorGuard() { PlatformServices::Get().PopBusyCursor(); }
    TBusyCursorGuard(const TBusyCursorGuard&) = delete;
    TBusyCursorGuard& operator=(const TBusyCursorGuard&) = delete;
};
