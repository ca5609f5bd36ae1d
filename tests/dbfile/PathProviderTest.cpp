/*
 * Tests how a database path is chosen: from the settings, from the choice window or from file
 * dialogs, with the file being tried out before it is accepted. A test prepares files, queues the
 * answers in the order in which the dialogs will take them, makes one call on a new provider and
 * then reads the recorded windows and messages. Refused files lead back to a dialog, so a loop
 * ends with an accepted file or with an empty answer queue, which counts as cancel and gives an
 * empty path. The settings carry the outcome from one provider to the next.
 */
#include "DbFileTestSupport.h"
#include "FileModeSupport.h"
#include "Format.h"
#include "TDBPathProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString FirebirdFilter = QStringLiteral("Firebird files (*.fdb)|*.fdb|All files (*.*)|*.*");

class PathProviderTest : public DbFileTest {
protected:
    QString ValidFile(const QString& aName) { return CopyDatabase(TemplateDatabase(), Path(aName)); }
    // A sound database whose name alone is wrong, so a refusal comes from the name check and not
    // from opening the file. The temporary connection ends with its statement.
    QString ForeignFile(const QString& aName) {
        const QString path = ValidFile(aName);
        ConnectDatabase(path)->ExecuteDirect(QStringLiteral("UPDATE SYSDBINFO SET DBNAME='OTHER'"));
        return path;
    }
    // Opens as a database but has no SYSDBINFO, which leads to the set-up question instead of a
    // plain refusal.
    QString NoInfoTableFile(const QString& aName) {
        return CreateDatabase(aName, {QStringLiteral("CREATE TABLE X (A INTEGER)")});
    }
    // Gives a file that exists but cannot be opened as a database. Its content reaches the disk
    // when the local QFile is destroyed on return.
    QString TextFile(const QString& aName) {
        QFile file(Path(aName));
        file.open(QIODevice::WriteOnly);
        file.write("this is no database\n");
        return Path(aName);
    }
    // Returns a copy of the texts so far, so it has to be called after the step whose messages are
    // wanted.
    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& message : Scripted().Messages)
            texts.append(message.Text);
        return texts;
    }
    // Just the fixed beginning of the message; what follows the causes differs per failure.
    // Compare it with startsWith, not for equality.
    static QString OpenFailed(const QString& aPath) {
        return Format("Opening file \"%s\" failed.\r\n\r\nPossible causes:\r\n", {aPath});
    }
};

TEST_F(PathProviderTest, FirstTimeUseCreatesANewFileFromTheTemplate) {
    InstallTemplate();
    const QString target = Path(QStringLiteral("mine.fdb"));
    // 0 is the first option, which makes a new file since the template is installed.
    Recorder().ChoiceAnswers.enqueue(0);
    Scripted().FileAnswers.enqueue(target);

    // One call passes through the choice window, the advice message and the save dialog, and then
    // creates, checks and remembers the file.
    EXPECT_EQ(Provider().GetLastOpened(), target);

    ASSERT_EQ(Recorder().Choices.size(), 1);
    EXPECT_EQ(Recorder().Choices[0].Caption, QStringLiteral("First time use..."));
    EXPECT_EQ(Recorder().Choices[0].Reason,
              QStringLiteral("A database file has not yet been defined for \"Freatica\"."));
    EXPECT_TRUE(Recorder().Choices[0].NewFileFromTemplate);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(
        Scripted().Messages[0].Text,
        QStringLiteral("A database file location has to be provided subsequently for first time use !\rYou "
                       "are advised to choose a folder where only you have access to."));
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtInformation);
    ASSERT_EQ(Scripted().FileDialogs.size(), 1);
    const auto& save = Scripted().FileDialogs[0];
    EXPECT_TRUE(save.Save);
    EXPECT_EQ(save.Title, QStringLiteral("Save \"Freatica\" template database file as"));
    // The proposed name is built from the provider's name parameter and the suffix, not from the
    // template's file name, which ends in _template.
    EXPECT_EQ(QFileInfo(save.Path).fileName(), QStringLiteral("Freatica_4.3.2.fdb"));
    EXPECT_EQ(save.Filter, FirebirdFilter);
    EXPECT_EQ(save.DefaultSuffix, QStringLiteral("fdb"));
    EXPECT_TRUE(save.ConfirmOverwrite);
    EXPECT_EQ(RememberedPath(), target);
    EXPECT_EQ(DBNameOf(target), QStringLiteral("FREATICA"));
    // Neither the temporary template copy nor the copy beside the target stays behind.
    EXPECT_EQ(QDir(Path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // Back at 0, so each start of the busy state has been matched by its end.
    EXPECT_EQ(Scripted().BusyDepth, 0);
}

TEST_F(PathProviderTest, TheReasonAndCaptionFollowTheRememberedState) {
    // A path for which no file is made.
    const QString gone = Path(QStringLiteral("gone.fdb"));
    const QString foreign = ForeignFile(QStringLiteral("foreign.fdb"));
    const QString text = TextFile(QStringLiteral("text.fdb"));
    struct Case {
        const char* Name;
        QString Value; // null: absent
        QString Caption;
        QString Reason;
    };
    const QString notDefined = QStringLiteral("A database file has not yet been defined for \"Freatica\".");
    // The first two cases differ only in null against empty: QString() is null and means no value,
    // while the empty literal is not null and is stored as an empty value.
    const QList<Case> cases = {
        {"absent", QString(), QStringLiteral("First time use..."), notDefined},
        {"cleared", QStringLiteral(""), QStringLiteral("An error occurred..."), notDefined},
        {"deleted", gone, QStringLiteral("An error occurred..."),
         Format("File \"%s\" does not exist.", {gone})},
        {"foreign", foreign, QStringLiteral("An error occurred..."),
         Format("File \"%s\" does not appear to be a proper database file for this application.\r\n\r\n"
                "(SystemText=\"Expecting a \"FREATICA\" database, found a \"OTHER\" database.\")",
                {foreign})},
        {"text", text, QStringLiteral("An error occurred..."), OpenFailed(text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Value.isNull())
            ClearSettings();
        else
            Remember(c.Value);
        // The records pile up over the whole test, so they are emptied to let index 0 and the
        // sizes refer to this case.
        Recorder().Choices.clear();
        Scripted().Messages.clear();
        // No choice is queued, so the window answers -1 and the provider gives up with an empty
        // path.
        EXPECT_TRUE(Provider().GetLastOpened().isEmpty());
        ASSERT_EQ(Recorder().Choices.size(), 1);
        EXPECT_EQ(Recorder().Choices[0].Caption, c.Caption);
        // True just for the text case, whose expected reason is the beginning made by OpenFailed;
        // the other reasons are known in full.
        if (c.Reason.endsWith(QLatin1String("causes:\r\n"))) {
            EXPECT_TRUE(Recorder().Choices[0].Reason.startsWith(c.Reason))
                << Recorder().Choices[0].Reason.toStdString();
        } else {
            EXPECT_EQ(Recorder().Choices[0].Reason, c.Reason);
        }
        // Without a template the first option offers a copy of an existing file.
        EXPECT_FALSE(Recorder().Choices[0].NewFileFromTemplate);
        EXPECT_TRUE(Scripted().Messages.isEmpty());
        // Being asked and cancelling changes nothing: an absent value stays absent, and a path
        // that failed stays remembered.
        EXPECT_EQ(Remembered(), !c.Value.isNull());
        EXPECT_EQ(RememberedPath(), c.Value.isNull() ? QString() : c.Value);
    }
}

TEST_F(PathProviderTest, ARememberedValidFileOpensWithoutAnyDialog) {
    const QString file = ValidFile(QStringLiteral("valid.fdb"));
    Remember(file);
    // The file passes the checks, so no answer is needed and none is queued.
    EXPECT_EQ(Provider().GetLastOpened(), file);
    EXPECT_TRUE(Recorder().Choices.isEmpty());
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    EXPECT_TRUE(Scripted().FileDialogs.isEmpty());
}

TEST_F(PathProviderTest, OpenOtherRefusesBadFilesAndAsksAgain) {
    const QString foreign = ForeignFile(QStringLiteral("foreign.fdb"));
    const QString text = TextFile(QStringLiteral("text.fdb"));
    const QString noInfo = NoInfoTableFile(QStringLiteral("noinfo.fdb"));
    const QString readOnly = ValidFile(QStringLiteral("readonly.fdb"));
    // The engine needs to write to a database it opens, so taking the write permission away makes
    // the opening fail.
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    // A file another process holds open.
    const QString held = ValidFile(QStringLiteral("held.fdb"));
    QProcess holder;
    // With its input left open, isql keeps waiting for statements and so keeps the file attached.
    holder.start(QStringLiteral("isql-fb"),
                 {QStringLiteral("-q"), QStringLiteral("-user"), QString::fromLatin1(TestDbUser),
                  QStringLiteral("-password"), QString::fromLatin1(TestDbPassword), held});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("SELECT 'attached' FROM RDB$DATABASE;\n");
    QByteArray answer;
    // A started process has not necessarily opened the file yet; output of the query proves that
    // it has. A wait without output for ten seconds ends the loop, and the assertion after it then
    // fails.
    while (!answer.contains("attached") && holder.waitForReadyRead(10000))
        answer += holder.readAllStandardOutput();
    ASSERT_TRUE(answer.contains("attached"));
    const QString valid = ValidFile(QStringLiteral("valid.fdb"));
    // This order fixes the indexes used below. The valid file comes last because it ends the loop.
    for (const QString& path : {foreign, text, noInfo, readOnly, held, valid})
        Scripted().FileAnswers.enqueue(path);
    Scripted().Answers.enqueue(TModalResult::mrCancel); // the info-table question of noinfo.fdb

    EXPECT_EQ(Provider().OpenOther(QString()), valid);

    // One dialog per queued path: five refusals and the accepted file.
    ASSERT_EQ(Scripted().FileDialogs.size(), 6);
    EXPECT_EQ(Scripted().FileDialogs[0].Title, QStringLiteral("Navigate to a \"Freatica\" database file"));
    EXPECT_EQ(Scripted().FileDialogs[0].Filter, FirebirdFilter);
    EXPECT_FALSE(Scripted().FileDialogs[0].Save);
    const QStringList texts = MessageTexts();
    // Five refused files give six messages, since noinfo.fdb causes two: the question at index 2
    // and the notice of cancelling at index 3. The read-only and the held file therefore sit at 4
    // and 5, and the valid file adds none.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_TRUE(texts[0].startsWith(
        Format("File \"%s\" does not appear to be a proper database file for this application.", {foreign})));
    EXPECT_TRUE(texts[1].startsWith(OpenFailed(text)));
    EXPECT_EQ(
        texts[2],
        Format("The database info table of file \"%s\" is not properly setup.\r\n\r\nDo you want to setup "
               "this table using:\r\n\r\nFREATICA\r\n\r\nas required application name and continue opening "
               "this database?",
               {noInfo}));
    EXPECT_EQ(Scripted().Messages[2].Buttons, TMsgDlgButtons(mbYes | mbCancel));
    EXPECT_EQ(texts[3], Format("Opening file \"%s\" cancelled", {noInfo}));
    EXPECT_TRUE(texts[4].startsWith(OpenFailed(readOnly))) << texts[4].toStdString();
    EXPECT_EQ(Scripted().Messages[4].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(texts[5].startsWith(OpenFailed(held))) << texts[5].toStdString();
    // End of input makes isql quit. This has to wait until the provider has tried the file, or the
    // file would no longer be held.
    holder.closeWriteChannel();
    holder.waitForFinished();
    // None of the refused paths has been stored on the way.
    EXPECT_EQ(RememberedPath(), valid);
}

TEST_F(PathProviderTest, AFileWithoutInfoTableIsSetUpOnYes) {
    const QString noInfo = NoInfoTableFile(QStringLiteral("noinfo.fdb"));
    Scripted().FileAnswers.enqueue(noInfo);
    // Answers the question whether the info table should be set up; mrCancel at this point refuses
    // the file.
    Scripted().Answers.enqueue(TModalResult::mrYes);
    EXPECT_EQ(Provider().OpenOther(QString()), noInfo);
    EXPECT_EQ(DBNameOf(noInfo), QStringLiteral("FREATICA"));
    // The provider fills in the table with version 1 and goes no further: raising the version to
    // that of the template is not its work.
    EXPECT_EQ(DBVersionOf(noInfo), 1);
    EXPECT_EQ(RememberedPath(), noInfo);
}

TEST_F(PathProviderTest, OpenOtherOnTheOpenFileReturnsNothing) {
    const QString open = ValidFile(QStringLiteral("open.fdb"));
    Scripted().FileAnswers.enqueue(open);
    // An empty path tells the caller that there is nothing to switch to, the same result as for a
    // cancelled dialog.
    EXPECT_TRUE(Provider().OpenOther(open).isEmpty());
    // Another spelling of the same file is the same file.
    Scripted().FileAnswers.enqueue(Path(QStringLiteral("./open.fdb")));
    EXPECT_TRUE(Provider().OpenOther(open).isEmpty());
    EXPECT_FALSE(Remembered());
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    // The dialog starts in the open file's folder.
    EXPECT_EQ(QDir(Scripted().FileDialogs[0].Path), QDir(Path(QString())));
    // A name in other letter case is another file (here one that does not exist).
    Scripted().FileAnswers.enqueue(Path(QStringLiteral("OPEN.fdb")));
    // The queue holds one answer, so after the failed opening the next dialog is cancelled and the
    // result is empty again.
    EXPECT_TRUE(Provider().OpenOther(open).isEmpty());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith(OpenFailed(Path(QStringLiteral("OPEN.fdb")))));
}

TEST_F(PathProviderTest, CreateNewWithoutTemplateAsksForOneUntilCancelled) {
    const QString text = TextFile(QStringLiteral("text.fdb"));
    // InstallTemplate has not been called. The text file goes to the dialog that asks for a
    // template, fails there, and the dialog that follows is cancelled.
    Scripted().FileAnswers.enqueue(text);
    EXPECT_TRUE(Provider().CreateNew(QString()).isEmpty());
    const QStringList texts = MessageTexts();
    // The first message is the warning about the missing template, the second the refusal of the
    // text file.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0],
              Format("Template database file \"%s\" for \"Freatica\" does not exist.\r\n\r\nPlease "
                     "navigate to a database file for \"Freatica\" that can serve as a template for a new "
                     "db.",
                     {TemplatePath()}));
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(texts[1].startsWith(
        Format("Invalid template file:\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = Opening file", {text})));
    EXPECT_TRUE(texts[1].contains(QLatin1String(", ErrorClass = ")));
    ASSERT_EQ(Scripted().FileDialogs.size(), 2);
    EXPECT_EQ(
        Scripted().FileDialogs[0].Title,
        QStringLiteral("Navigate to a \"Freatica\" database file that can serve as a template for a new db"));
    EXPECT_FALSE(Remembered());
}

TEST_F(PathProviderTest, AnInvalidTemplateSendsTheUserToPickAnother) {
    // The template exists, so the choice window offered a new file, but it is no database.
    QFile::copy(TextFile(QStringLiteral("text.fdb")), TemplatePath());
    const QString other = ValidFile(QStringLiteral("other.fdb"));
    const QString target = Path(QStringLiteral("new.fdb"));
    // Two dialogs take these in turn: the first asks for a replacement template, the second for
    // the place of the new file.
    Scripted().FileAnswers.enqueue(other);
    Scripted().FileAnswers.enqueue(target);
    EXPECT_EQ(Provider().CreateNew(QString()), target);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    // The first 14 characters are the words Opening file, a space and the opening quote, so the
    // check does not depend on the path that follows.
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith(OpenFailed(QString()).left(14)));
    EXPECT_TRUE(Scripted().Messages[0].Text.contains(QLatin1String("Please navigate to a database file")));
    EXPECT_EQ(RememberedPath(), target);
    EXPECT_EQ(DBNameOf(target), QStringLiteral("FREATICA"));
}

TEST_F(PathProviderTest, TheSaveLoopsNeverOverwriteTheOpenFileOrDestroyATarget) {
    const QString open = ValidFile(QStringLiteral("open.fdb"));
    // A file at the target whose replacement fails the test-open stays as it was.
    const QString kept = Path(QStringLiteral("kept.fdb"));
    QFile file(kept);
    file.open(QIODevice::WriteOnly);
    file.write("precious");
    file.close();
    const QString unwritable = Path(QStringLiteral("no/such/folder/x.fdb"));
    // Three answers for three kinds of failure: the open file under another spelling, a target
    // whose new content fails the check, and a folder that does not exist. The fourth dialog finds
    // no answer and ends the loop.
    Scripted().FileAnswers.enqueue(Path(QStringLiteral("./open.fdb")));
    Scripted().FileAnswers.enqueue(kept);
    Scripted().FileAnswers.enqueue(unwritable);

    // The provider expects OTHER while the source is named FREATICA, so a copy of it can be made
    // but fails its test-open.
    EXPECT_TRUE(Provider(QStringLiteral("OTHER")).SaveAs(open).isEmpty());

    const QStringList texts = MessageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[2].startsWith(
        Format("Could not save to file:\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = Copying ", {unwritable})))
        << texts[2].toStdString();
    EXPECT_EQ(texts[0], Format("Cannot save to \"%s\". This database file is currently open and cannot be "
                               "overwritten.",
                               {Path(QStringLiteral("./open.fdb"))}));
    EXPECT_TRUE(
        texts[1].startsWith(Format("Could not save to file:\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = ", {kept})));
    EXPECT_TRUE(
        texts[1].contains(QLatin1String("Expecting a \"OTHER\" database, found a \"FREATICA\" database.")));
    // The old bytes are still there, so the target is not replaced until the new copy has passed
    // its check.
    QFile check(kept);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("precious"));
    // Three failures and the cancelled dialog.
    ASSERT_EQ(Scripted().FileDialogs.size(), 4);
    EXPECT_EQ(Scripted().FileDialogs[0].Title, QStringLiteral("Save \"Freatica\" database file as"));
    EXPECT_EQ(QDir(Scripted().FileDialogs[0].Path), QDir(Path(QString())));
    EXPECT_FALSE(Remembered());
    // Nothing is left beside the targets.
    EXPECT_EQ(QDir(Path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 2);

    const QString target = Path(QStringLiteral("copy.fdb"));
    Scripted().FileAnswers.enqueue(target);
    // Same source, now with the matching name: the earlier failure on kept.fdb came from the name
    // alone.
    EXPECT_EQ(Provider().SaveAs(open), target);
    EXPECT_EQ(RememberedPath(), target);
    EXPECT_EQ(DBNameOf(target), QStringLiteral("FREATICA"));
}

TEST_F(PathProviderTest, ClearLastOpenedKeepsTheValueEmpty) {
    Remember(QStringLiteral("/somewhere/x.fdb"));
    // The value is emptied, not removed, so the next start is treated as an error and not as first
    // time use. The path needs no existing file for this.
    Provider().ClearLastOpened();
    EXPECT_TRUE(Remembered());
    EXPECT_TRUE(RememberedPath().isEmpty());
}

TEST_F(PathProviderTest, WithoutARequiredNameTheFileIsAcceptedWithAWarning) {
    const QString foreign = ForeignFile(QStringLiteral("foreign.fdb"));
    Scripted().FileAnswers.enqueue(foreign);
    // Without a name to compare with, the file named OTHER is accepted, where a provider expecting
    // FREATICA refuses it.
    EXPECT_EQ(Provider(QString()).OpenOther(QString()), foreign);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Text,
              QStringLiteral("Cannot check if this database is valid for the running "
                             "application\r\nsince no required DBName is given."));
}

TEST_F(PathProviderTest, PreconditionsOfTheConstructor) {
    // This call and the next differ in the application name and the database type alone. The name
    // is a single blank, so a text of spaces is refused as well.
    EXPECT_THROW(TDBPathProvider(QStringLiteral(" "), QStringLiteral("n"), QStringLiteral("r"),
                                 QStringLiteral("t"), QStringLiteral("v"), QString(), QString(),
                                 dtDBXFirebirdEmbedded, QString(), QString()),
                 EAssertionFailed);
    EXPECT_THROW(TDBPathProvider(QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("r"),
                                 QStringLiteral("t"), QStringLiteral("v"), QString(), QString(), dtUnknown,
                                 QString(), QString()),
                 EAssertionFailed);
    // The provider itself is valid here; SaveAs requires the path of the open file, and blanks do
    // not count as one.
    EXPECT_THROW(Provider().SaveAs(QStringLiteral("  ")), EAssertionFailed);
}

} // namespace

// A database made from the template is the user's new file: the mode of the umask, not the template's
// nor the one the engine gives the files it opens.
TEST_F(PathProviderTest, ANewDatabaseTakesTheModeOfTheUmask) {
    // The installed template has mode 0600, so a new file that merely inherited its permissions
    // would show up in the comparison below.
    InstallTemplate();
    // A new file gets 0666 without the bits of the mask: 022 leaves 0644 and 002 leaves 0664. Two
    // masks show that the mode is not a fixed one.
    for (const auto& [mask, mode] : {std::pair{mode_t{022}, 0644}, std::pair{mode_t{002}, 0664}}) {
        UmaskScope umask(mask);
        // Otherwise the second round would find the file of the first one remembered and open it
        // without a dialog.
        ClearSettings();
        // The mask is printed in decimal, so octal 022 gives mine_18.fdb and 002 gives mine_2.fdb.
        // The names differ, so no round meets an existing target.
        const QString target = Path(QStringLiteral("mine_%1.fdb").arg(mask));
        Recorder().ChoiceAnswers.enqueue(0);
        Scripted().FileAnswers.enqueue(target);
        ASSERT_EQ(Provider().GetLastOpened(), target);
        EXPECT_EQ(FileMode(target), mode) << mask;
    }
}

// The third choice of the first-use window: the demo the program makes is opened and remembered; a demo
// that was not made (or a maker that is missing) leaves nothing remembered.
TEST_F(PathProviderTest, TheDemoChoiceOpensAndRemembersTheDemoTheProgramMakes) {
    // No maker is installed by default, and the demo is offered only once there is one.
    EXPECT_FALSE(DBFileViews::DemoDatabaseOffered());
    const QString demo = ValidFile(QStringLiteral("Freatica_demo.fdb"));
    QString made = demo;
    int runs = 0;
    // The maker captures made and runs by reference, so the test can change its result between
    // calls, and it must be taken out again before these locals go.
    const TDemoDatabaseMaker previous = DBFileViews::SetDemoDatabaseMaker([&] {
        ++runs;
        return made;
    });
    EXPECT_TRUE(DBFileViews::DemoDatabaseOffered());
    Recorder().ChoiceAnswers.enqueue(2);
    EXPECT_EQ(Provider().GetLastOpened(), demo);
    EXPECT_EQ(RememberedPath(), demo);

    ClearSettings();
    // An empty path is the maker's way of saying that no demo was made.
    made.clear();
    Recorder().ChoiceAnswers.enqueue(2);
    EXPECT_EQ(Provider().GetLastOpened(), QString());
    EXPECT_FALSE(Remembered());
    // The maker was asked both times, so the empty result came from its answer and not from
    // skipping it.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    // The maker is shared by the whole program, so the former one has to return for the tests that
    // follow.
    DBFileViews::SetDemoDatabaseMaker(previous);
}
