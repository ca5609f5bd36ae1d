/*
 * Starts real main windows on temporary databases and checks what they offer at first sight: the
 * Help items and the note about missing measurement values. Each test writes the database path to
 * the application settings before StartWindow and empties it at the end, since the settings are
 * shared with other tests. The Help test triggers the actions while ModalCloser shuts the modal
 * windows they open, then examines the documents recorded by Scripted(). The note test opens an
 * empty and a filled database in turn.
 */
#include "AppSettings.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

namespace {

// The program folder the Help items are tried in: by default the build's, where the program runs from;
// the installed-program test points it at an installed tree.
QString ProgramFolderUnderTest() {
    // An empty variable counts as not set.
    const QString given = qEnvironmentVariable("FREATICA_PROGRAM_FOLDER");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
}

// Closes every modal window that opens until the guard ends, as a user would after reading it.
class ModalCloser {
public:
    // A modal window keeps the triggering call waiting in its own event loop, but timers still
    // fire there. Every 100 ms the window on top is closed, which lets the call return.
    ModalCloser() {
        QObject::connect(&FTimer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        FTimer.start(100);
    }

private:
    // Destroyed with the guard, which stops the closing.
    QTimer FTimer;
};

} // namespace

TEST(HelpItemsTest, EveryHelpItemFindsItsFileInTheProgramFolder) {
    const QString folder = ProgramFolderUnderTest();
    QTemporaryDir home;
    const QString database = QDir(home.path()).filePath(QStringLiteral("demo.fdb"));
    // The database goes in a folder of its own, so the program folder under test is not written to
    // for it.
    CopyDemoDatabase(database);
    AppSettings::WriteString(AppSettings::KeyDbPath, database);
    const std::unique_ptr<TfrmMain_FRT> window = StartWindow(folder);
    ASSERT_TRUE(window->CanStart());
    // Leaves out whatever was recorded during startup; the checks below count what the Help items
    // do.
    Scripted().Messages.clear();
    Scripted().OpenedDocuments.clear();

    const char* const items[] = {"actManual", "actWebsite", "actStoffenlijst", "actDisclaimer", "actAbout"};
    {
        // The guard lives for this loop only.
        ModalCloser closer;
        for (const char* item : items)
            Control<QAction>(*window, item)->trigger();
    }
    for (const auto& message : Scripted().Messages)
        ADD_FAILURE() << "a Help item showed: " << message.Text.toStdString();
    // Five items are triggered, but three of them are to open a document.
    ASSERT_EQ(Scripted().OpenedDocuments.size(), 3);
    for (const QString& opened : Scripted().OpenedDocuments) {
        const QUrl url(opened);
        // A document can be recorded as a file URL or as a plain path; both are reduced to a path
        // before checking.
        const QString path = url.isLocalFile() ? url.toLocalFile() : opened;
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_TRUE(path.startsWith(QDir(folder).absolutePath())) << path.toStdString();
    }
    AppSettings::WriteString(AppSettings::KeyDbPath, QString());
}

// A database without measurement values opens with a note over the map; one with values without it.
TEST(NoMeasurementsNoteTest, ADatabaseWithoutValuesOpensWithANote) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    const QString empty = QDir(folder.path()).filePath(QStringLiteral("empty.fdb"));
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("Database/Freatica_4.3.2_template.fdb")),
                            empty));
    // QFile::copy takes over the permissions of the source, so a read-only template would give a
    // read-only database.
    QFile::setPermissions(empty, QFile::ReadOwner | QFile::WriteOwner);
    const QString demo = QDir(folder.path()).filePath(QStringLiteral("demo.fdb"));
    CopyDemoDatabase(demo);
    // The filled database proves that the note is not simply always there.
    for (const auto& [path, noted] : {std::pair{empty, true}, std::pair{demo, false}}) {
        AppSettings::WriteString(AppSettings::KeyDbPath, path);
        const std::unique_ptr<TfrmMain_FRT> window = StartWindow(folder.path());
        ASSERT_TRUE(window->CanStart());
        const auto* note = window->findChild<QLabel*>(QStringLiteral("lblGeenMeetwaarden"));
        // A missing label and a hidden one both count as no note.
        EXPECT_EQ(note != nullptr && note->isVisible(), noted) << path.toStdString();
        if (noted) {
            EXPECT_TRUE(note->text().contains(QStringLiteral("geen meetwaarden")));
        }
    }
    AppSettings::WriteString(AppSettings::KeyDbPath, QString());
}
