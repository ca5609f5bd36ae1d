/*
 * Checks how the main window starts when a database path is given on the command line. One test
 * gives a good file while the settings remember another; the second gives three files that must be
 * refused and compares the messages with those of the menu's open command. Both work in a
 * temporary folder but share the stored database path and the scripted dialogs, which are
 * therefore set or cleared before a start, and the stored path is removed at the end.
 */
#include "TfrmMain_FRT.h"

#include "AppSettings.h"
#include "DbTestSupport.h"
#include "TDACDatabase.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// A window started as "freatica aPath" would start it.
std::unique_ptr<TfrmMain_FRT> StartWindowOn(const QString& aFolder, const QString& aPath) {
    auto window = std::make_unique<TfrmMain_FRT>(aFolder);
    // The replacement returns false at once, so the start does not wait for a choice by a user.
    window->SetStofKiezerRunner([](TDACDatabase*, std::optional<int64_t>, int64_t&) { return false; });
    window->SetStartDatabaseFile(aPath);
    bool done = false;
    // Connected before show(), so the signal cannot be missed. A failed wait is recorded as a test
    // failure, but the window is still returned.
    QObject::connect(window.get(), &TfrmMain_FRT::FirstActivationDone, [&] { done = true; });
    window->show();
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    return window;
}

} // namespace

TEST(CommandLineStartTest, TheGivenFileIsOpenedInPlaceOfTheRememberedOne) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    const QString remembered = QDir(folder.path()).filePath(QStringLiteral("remembered.fdb"));
    const QString given = QDir(folder.path()).filePath(QStringLiteral("given.fdb"));
    // Both files are copies of the same demo, so the path alone tells which one was opened.
    CopyDemoDatabase(remembered);
    CopyDemoDatabase(given);
    AppSettings::WriteString(AppSettings::KeyDbPath, remembered);
    Scripted().Messages.clear();
    Scripted().FileDialogs.clear();

    auto window = StartWindowOn(folder.path(), given);
    ASSERT_TRUE(window->DBConnected());
    EXPECT_EQ(window->DB()->DBPath(), QFileInfo(given).absoluteFilePath());
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Freatica - %1").arg(QFileInfo(given).absoluteFilePath()));
    // The given file also takes over as the remembered one.
    EXPECT_EQ(AppSettings::ReadString(AppSettings::KeyDbPath), QFileInfo(given).absoluteFilePath());
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    // No dialog was shown for it.
    EXPECT_TRUE(Scripted().FileDialogs.isEmpty());
    EXPECT_FALSE(window->StateQuerying());
    // The window goes first, so nothing it does while closing can put the path back after the
    // removal. A path left behind would point into a deleted folder.
    window.reset();
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
}

TEST(CommandLineStartTest, ARefusedFileGivesTheMessagesOfOpenOtherAndNoDialog) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
    struct TCase {
        const char* Name;
        QByteArray Content; // empty: no file at all
        bool TooNew = false;
    };
    const TCase cases[] = {{"missing", QByteArray()},
                           {"not a database", QByteArray("just some text\n")},
                           {"too new", QByteArray(), true}};
    for (const TCase& c : cases) {
        const QString path =
            QDir(folder.path()).filePath(QStringLiteral("%1.fdb").arg(QLatin1String(c.Name)));
        // TooNew is tested first because that case has empty Content as well; "missing" takes
        // neither branch, so no file is made.
        if (c.TooNew) {
            CopyDemoDatabase(path);
            RunIsql(path, QStringLiteral("UPDATE SYSDBINFO SET DBVERSION=13;\nCOMMIT;\n"));
        } else if (!c.Content.isEmpty()) {
            // The file object ends with this block, which closes it and writes out its buffer
            // before a window opens the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Content);
        }
        // What the menu's "Open other" says when this file is chosen in its dialog...
        Scripted().Messages.clear();
        auto window = StartWindowOn(folder.path(), QString());
        // Drops what the start itself reported, which leaves the menu's messages alone in the
        // list.
        Scripted().Messages.clear();
        Scripted().FileAnswers.enqueue(path);
        Control<QAction>(*window, "actFileOpenDB")->trigger();
        QStringList fromMenu;
        for (const auto& message : Scripted().Messages)
            fromMenu.append(message.Text);
        // Two empty lists would compare equal further down, so the menu must have said something.
        ASSERT_FALSE(fromMenu.isEmpty()) << c.Name;
        window.reset();

        // ...is what a start with it on the command line says, without showing a dialog.
        Scripted().Messages.clear();
        Scripted().FileDialogs.clear();
        // No answer may be left over that could serve a dialog during this start.
        Scripted().FileAnswers.clear();
        window = StartWindowOn(folder.path(), path);
        QStringList fromCommandLine;
        for (const auto& message : Scripted().Messages)
            fromCommandLine.append(message.Text);
        EXPECT_EQ(fromCommandLine, fromMenu) << c.Name;
        if (c.TooNew) {
            // The comparison above would hold for any shared text; this pins the reason for the
            // refusal.
            EXPECT_TRUE(fromCommandLine.join(QLatin1Char('\n')).contains(QStringLiteral("is too high")))
                << fromCommandLine.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_TRUE(Scripted().FileDialogs.isEmpty()) << c.Name;
        EXPECT_FALSE(window->DBConnected()) << c.Name;
        EXPECT_FALSE(window->StateQuerying()) << c.Name;
        // A refused path must not become the remembered one.
        EXPECT_NE(AppSettings::ReadString(AppSettings::KeyDbPath), path) << c.Name;
        window.reset();
    }
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
}
