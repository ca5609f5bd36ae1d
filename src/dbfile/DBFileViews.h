#pragma once

#include <QString>

#include <functional>
#include <memory>

// The two windows of the database file management, as the core sees them. The program installs the
// Qt windows at start (InstallDBFileWindows in ui); tests and command-line tools install their own.

// The choice window shown when no usable database file is remembered.
class IDBPathChoiceView {
public:
    virtual ~IDBPathChoiceView() = default;
    // Shows the window modally with aCaption and aReason in its text box; the first option reads
    // "Create a new database file..." when aNewFileFromTemplate, else the text for a copy of an existing
    // file. The chosen option (0 create new, 1 browse, 2 open a demo database when one is offered, see
    // DBFileViews::DemoDatabaseOffered), or -1 when the window was cancelled.
    virtual int Execute(const QString& aCaption, const QString& aReason, bool aNewFileFromTemplate) = 0;
};

// The log window of an upgrade.
class IDBUpdateLogView {
public:
    virtual ~IDBUpdateLogView() = default;
    virtual void SetCaption(const QString& aCaption) = 0;
    // Appends one line, shows the window without waiting and lets it repaint.
    virtual void AppendLine(const QString& aLine) = 0;
    // Hides the window, enables the close button and shows the log modally until the user closes it.
    virtual void ShowModalToClose() = 0;
};

using TDBPathChoiceViewFactory = std::function<std::unique_ptr<IDBPathChoiceView>()>;
using TDBUpdateLogViewFactory = std::function<std::unique_ptr<IDBUpdateLogView>()>;
// Makes a demo database for someone trying the program and returns its path; empty when none was made.
using TDemoDatabaseMaker = std::function<QString()>;

namespace DBFileViews {

// Installs the factories (an empty function restores the default) and returns the previous one.
TDBPathChoiceViewFactory SetPathChoiceViewFactory(TDBPathChoiceViewFactory aFactory);
TDBUpdateLogViewFactory SetUpdateLogViewFactory(TDBUpdateLogViewFactory aFactory);

// The program installs the maker of its demo database; without one the choice window offers no demo.
TDemoDatabaseMaker SetDemoDatabaseMaker(TDemoDatabaseMaker aMaker);
bool DemoDatabaseOffered();
QString MakeDemoDatabase();

// Without an installed window the choice is cancelled and the log is written to standard output.
std::unique_ptr<IDBPathChoiceView> CreatePathChoiceView();
std::unique_ptr<IDBUpdateLogView> CreateUpdateLogView();

} // namespace DBFileViews
