/*
 * Runs database upgrades on real Firebird files and checks what they leave behind. Most tests
 * build a file in the test folder, queue the answers to the coming dialogs, connect through the
 * fixture's Open and then compare messages, log lines, folder contents and dumps of schema and
 * content. Answers must be queued before the connection is opened, because the upgrade and its
 * dialogs run inside Connect. The rule under test is that a file is either upgraded completely or
 * keeps its old content, and that a backup exists once the user has agreed.
 */
#include "DbFileTestSupport.h"
#include "FileModeSupport.h"
#include "FileModes.h"
#include "Format.h"
#include "TfrmDBUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace {

class UpdateDBTest : public DbFileTest {
protected:
    // Connects to aPath with aUpdate as its upgrade handler, as the connection commands do.
    std::unique_ptr<TDACDatabase> Open(const QString& aPath, TfrmDBUpdate& aUpdate,
                                       bool aForceUpdates = false) {
        auto db = std::make_unique<TDACDatabase>();
        db->SetServerBoolTrue(QStringLiteral("Y"));
        db->SetServerBoolFalse(QStringLiteral("N"));
        aUpdate.SetApplicationTitle(QStringLiteral("Freatica"));
        aUpdate.SetDBPath(aPath);
        // The handler has to be in place before Connect, which is where the version is checked and
        // the upgrade runs.
        db->SetDBUpdater(aUpdate.Updater());
        db->Connect(dtDBXFirebirdEmbedded, aPath, aPath, QString::fromLatin1(TestDbUser),
                    QString::fromLatin1(TestDbPassword), aForceUpdates, QString());
        // The handler belongs to aUpdate, which the caller owns, so the returned connection must
        // not keep a pointer to it. If Connect throws, this line is skipped, but unwinding then
        // destroys the connection too.
        db->SetDBUpdater(nullptr);
        return db;
    }
    // Hidden files are included so that a working copy left behind under a dotted name would be
    // noticed too. The result holds bare names in name order, where "v9.fdb" sorts before
    // "v9_Backup_..." because '.' precedes '_'.
    QStringList FolderFiles() const {
        return QDir(Path(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Matches the backups of every database in the folder, so a count of 1 is only meaningful
    // while a test has upgraded one file. The names carry no folder; pass them through Path before
    // opening them.
    QStringList Backups() const {
        return QDir(Path(QString())).entryList({QStringLiteral("*_Backup_v*")}, QDir::Files, QDir::Name);
    }
    // This is the sentence shared by both dialogs: a forced update shows it alone, while the
    // question appends a further paragraph. Tests therefore compare it whole, extend it or use it
    // as a prefix.
    QString NeedsUpdating(const QString& aPath, int aVersion) const {
        return Format("The Freatica database (%s) with version %d needs updating to version 12.",
                      {aPath, aVersion});
    }
    // The version decides the name, so OldFile(9) gives v9.fdb. A second call with the same
    // version in one test aims at the same path.
    QString OldFile(int aVersion) { return BuildOldVersion(aVersion, Path(Format("v%d.fdb", {aVersion}))); }
    // Connects without going through Open, so none of the tests' upgrade handlers is attached
    // while the data is being prepared. It disconnects before returning, which leaves the file
    // free for the connection under test.
    static void Execute(const QString& aPath, const QStringList& aStatements) {
        std::unique_ptr<TDACDatabase> db = ConnectDatabase(aPath);
        for (const QString& statement : aStatements)
            db->ExecuteDirect(statement);
        db->Disconnect();
    }
};

// The template is already at the target version, so nothing may be asked, logged or backed up. The
// unnamed result of Open is destroyed at the end of its statement, which closes the connection.
TEST_F(UpdateDBTest, Version12OpensWithoutAnyDialog) {
    const QString path = CopyDatabase(TemplateDatabase(), Path(QStringLiteral("v12.fdb")));
    TfrmDBUpdate update;
    EXPECT_TRUE(Open(path, update)->Connected());
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    EXPECT_TRUE(Recorder().LogLines.isEmpty());
    EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(UpdateDBTest, Version13IsTooHigh) {
    const QString path = CopyDatabase(TemplateDatabase(), Path(QStringLiteral("v13.fdb")));
    // Only the stored number changes and the schema stays that of version 12, so the refusal rests
    // on DBVERSION alone.
    Execute(path, {QStringLiteral("UPDATE SYSDBINFO SET DBVERSION=13")});
    TfrmDBUpdate update;
    EXPECT_FALSE(Open(path, update)->Connected());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(
        Scripted().Messages[0].Text,
        Format("The Freatica database (%s) with version 13 is too high for this application, try to use a "
               "newer version of this application and try again.",
               {path}));
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(UpdateDBTest, CancelLeavesTheFileUntouched) {
    const QString path = OldFile(9);
    const QString before = SchemaAndContentDump(path);
    Scripted().Answers.enqueue(TModalResult::mrCancel);
    TfrmDBUpdate update;
    EXPECT_FALSE(Open(path, update)->Connected());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Text,
              NeedsUpdating(path, 9) +
                  QStringLiteral("\r\n\r\nDo you want to continue updating this database ?"));
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Scripted().Messages[0].Buttons, TMsgDlgButtons(mbOK | mbCancel));
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_TRUE(Recorder().LogLines.isEmpty());
    // Equal dumps show that asking the question changes neither schema nor content. Together with
    // the empty backup list this fixes the order: the question comes first, and work starts only
    // after OK.
    EXPECT_EQ(SchemaAndContentDump(path), before);
}

TEST_F(UpdateDBTest, Version9IsUpgradedWithABackupAndALog) {
    const QString path = OldFile(9);
    const QString before = SchemaAndContentDump(path);
    Scripted().Answers.enqueue(TModalResult::mrOk);
    TfrmDBUpdate update;
    std::unique_ptr<TDACDatabase> db = Open(path, update);
    ASSERT_TRUE(db->Connected());
    EXPECT_EQ(db->DBVersion(), 12);
    EXPECT_EQ(db->DBVersionData(), 302);
    // Ends the test's own connection before the file is dumped and the folder is listed.
    db->Disconnect();

    ASSERT_EQ(Backups().size(), 1);
    // The name is built from the file's base name, the version before the upgrade and 14 digits.
    // The digits differ per run, so a pattern checks them and the real name is taken from the
    // folder for the checks below.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^v9_Backup_v9_\\d{14}\\.fdb$")).match(Backups()[0]).hasMatch());
    const QString backup = Path(Backups()[0]);
    EXPECT_EQ(SchemaAndContentDump(backup), before);
    EXPECT_EQ(Recorder().LogCaptions, QStringList{QStringLiteral("Database update log for Freatica...")});
    // The comparison is exact, in order and number: one backup line, a start and finish pair for
    // each of the steps 9 to 10, 10 to 11 and 11 to 12, and one closing line, so 1 + 3 * 2 + 1 = 8
    // lines. Changing a step's description means changing it here too.
    const QStringList expected = {
        Format("Created backup file \"%s\"", {backup}),
        QStringLiteral("Starting database upgrade to version 10 (Corrections for 3 substances and number of "
                       "measurements)..."),
        QStringLiteral("Finished database upgrade to version 10"),
        QStringLiteral("Starting database upgrade to version 11 (Add unique key to MONSTER table)..."),
        QStringLiteral("Finished database upgrade to version 11"),
        QStringLiteral("Starting database upgrade to version 12 (Change of \"Meetnet name\")..."),
        QStringLiteral("Finished database upgrade to version 12"),
        QStringLiteral("The database upgrade is complete"),
    };
    EXPECT_EQ(Recorder().LogLines, expected);
    EXPECT_EQ(Recorder().LogsShownModally, 1);
    // Zero means that every start of the busy state was matched by an end.
    EXPECT_EQ(Scripted().BusyDepth, 0);
    // Only the file and its backup remain: the working copy took the file's place.
    EXPECT_EQ(FolderFiles(), (QStringList{QStringLiteral("v9.fdb"), Backups()[0]}));
    // The chain of steps must arrive at exactly the schema and content of the template; a change
    // to the template without a matching upgrade step fails here.
    EXPECT_EQ(SchemaAndContentDump(path), SchemaAndContentDump(TemplateDatabase()));
}

TEST_F(UpdateDBTest, ForcedUpdatesInformInsteadOfAsking) {
    const QString path = OldFile(11);
    TfrmDBUpdate update;
    // No answer is queued, because a forced update offers just an OK button and goes on by itself.
    EXPECT_TRUE(Open(path, update, true)->Connected());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Text, NeedsUpdating(path, 11));
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(Scripted().Messages[0].Buttons, TMsgDlgButtons(mbOK));
}

// The first upgrade step starts at version 2, so no step fits version 1. The user's OK still
// produces the backup, which accounts for the first log line; the second reports that the target
// was not reached, and the stored version stays 1.
TEST_F(UpdateDBTest, AVersionBelow2IsBackedUpButNotUpgraded) {
    const QString path = CopyDatabase(TemplateDatabase(), Path(QStringLiteral("v1.fdb")));
    Execute(path, {QStringLiteral("UPDATE SYSDBINFO SET DBVERSION=1")});
    Scripted().Answers.enqueue(TModalResult::mrOk);
    TfrmDBUpdate update;
    EXPECT_FALSE(Open(path, update)->Connected());
    EXPECT_EQ(Backups().size(), 1);
    ASSERT_EQ(Recorder().LogLines.size(), 2);
    EXPECT_EQ(Recorder().LogLines[1], QStringLiteral("INTERNAL ERROR: the database upgrade is not complete"));
    EXPECT_EQ(DBVersionOf(path), 1);
}

TEST_F(UpdateDBTest, AMissingUpdateScriptStopsAfterTheBackup) {
    const QString path = OldFile(5);
    const QString before = SchemaAndContentDump(path);
    Scripted().Answers.enqueue(TModalResult::mrOk);
    TfrmDBUpdate update;
    // Step 5 to 6 takes its statements from a script file under the program folder, so pointing
    // that folder at a path that does not exist makes just this step fail. The database is built
    // earlier and is not affected.
    update.SetProgramFolder(Path(QStringLiteral("nowhere/")));
    const QString message = ExceptionMessage([&] { Open(path, update); });
    EXPECT_EQ(message,
              Format("Cannot access file \"%s\" from TfrmDBUpdate.UpdateDB. (SystemMsg=\"File not found\")",
                     {Path(QStringLiteral("nowhere/Updates/Update_5_6.sql"))}));
    EXPECT_EQ(Backups().size(), 1);
    // Two files are the original and its backup; a third would be a working copy left behind by
    // the exception.
    EXPECT_EQ(FolderFiles().size(), 2);
    EXPECT_EQ(SchemaAndContentDump(path), before);
    EXPECT_EQ(Scripted().BusyDepth, 0);
}

TEST_F(UpdateDBTest, AFailedStatementLeavesTheFileAtItsOldVersion) {
    const QString path = OldFile(10);
    // Two samples of one tube with the same number: the new primary key of step 10 to 11 refuses them
    // after the earlier statements of the step have run.
    Execute(path, {QStringLiteral("INSERT INTO BUIS (BUISID, BUISNR) VALUES (1, 1)"),
                   QStringLiteral("INSERT INTO MONSTER (MONSTERID, BUISID, MONSTERNR) VALUES (1, 1, 'A')"),
                   QStringLiteral("INSERT INTO MONSTER (MONSTERID, BUISID, MONSTERNR) VALUES (2, 1, 'A')")});
    const QString before = SchemaAndContentDump(path);
    Scripted().Answers.enqueue(TModalResult::mrOk);
    TfrmDBUpdate update;
    const QString message = ExceptionMessage([&] { Open(path, update); });
    // Both rows have MONSTERNR 'A' and BUISID 1, so the key over these two columns cannot be
    // created and the engine's message names the constraint.
    EXPECT_TRUE(message.contains(QLatin1String("MONSTER_PK"))) << message.toStdString();
    // The first message is the question to continue, the second reports the failed statement.
    ASSERT_EQ(Scripted().Messages.size(), 2);
    // Only the beginning is compared, since the engine's own error text follows the statement.
    EXPECT_TRUE(Scripted().Messages[1].Text.startsWith(QStringLiteral(
        "Database update error !\rReport the following error message to technical support:\r\rSQL= "
        "\"ALTER TABLE MONSTER ADD CONSTRAINT MONSTER_PK PRIMARY KEY (MONSTERNR, BUISID)\"")));
    ASSERT_EQ(Backups().size(), 1);
    EXPECT_EQ(SchemaAndContentDump(Path(Backups()[0])), before);
    EXPECT_EQ(SchemaAndContentDump(path), before);
    EXPECT_EQ(FolderFiles().size(), 2);
    // The next open asks again.
    Scripted().Messages.clear();
    Scripted().Answers.enqueue(TModalResult::mrCancel);
    TfrmDBUpdate again;
    EXPECT_FALSE(Open(path, again)->Connected());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith(NeedsUpdating(path, 10)));
}

// The upgrade runs in a separate process, because killing it in this one would end the test run.
// The file must survive since the steps work on a copy that replaces it only at the end.
TEST_F(UpdateDBTest, AKilledUpgradeLeavesTheFileAtItsOldVersion) {
    const QString path = OldFile(9);
    const QString before = SchemaAndContentDump(path);
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/freatica-dbtool"),
               {QStringLiteral("upgrade"), path});
    ASSERT_TRUE(tool.waitForStarted());
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // Output is collected over several reads because the awaited line may arrive in pieces. The
    // loop also ends when the tool stops or after 120000 ms, so a tool that hangs or fails leads
    // to the assertion below instead of an endless wait.
    while (!output.contains("Starting database upgrade to version 11") && timer.elapsed() < 120000 &&
           tool.state() == QProcess::Running) {
        tool.waitForReadyRead(100);
        output += tool.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("Starting database upgrade to version 11")) << output.toStdString();
    // Let step 10 to 11 run some of its statements, then end the process without any chance to clean up.
    QThread::msleep(2500);
    // The kill has to land before the whole upgrade is complete, or the file would already have
    // been replaced. Waiting for the process to end keeps it from still holding the file when the
    // dumps open it.
    tool.kill();
    tool.waitForFinished();

    // Folder contents are not counted here, unlike after a failed statement, because a killed
    // process cannot remove its working copy.
    EXPECT_EQ(SchemaAndContentDump(path), before);
    ASSERT_EQ(Backups().size(), 1);
    EXPECT_EQ(SchemaAndContentDump(Path(Backups()[0])), before);
    Scripted().Answers.enqueue(TModalResult::mrCancel);
    TfrmDBUpdate again;
    EXPECT_FALSE(Open(path, again)->Connected());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith(NeedsUpdating(path, 9)));
}

TEST_F(UpdateDBTest, TheRecountGivesEverySubstanceItsNumberOfValues) {
    const QString path = CopyDatabase(TemplateDatabase(), Path(QStringLiteral("count.fdb")));
    QStringList statements;
    int id = 1;
    // Adds six rows with ids 1 to 6: three for substance 563, one for 258 and two for 22.
    for (const auto& [stof, count] : {std::pair{563, 3}, std::pair{258, 1}, std::pair{22, 2}})
        for (int i = 0; i < count; ++i)
            statements.append(
                Format("INSERT INTO MEETWAARDE (MEETWAARDEID, STOFID, CONCENTRATIE) VALUES (%d, %d, 0.5)",
                       {id++, stof}));
    // The wrong value 7 goes into every substance, so those without any measurements must be reset
    // to 0 as well, and a recount that skipped them would be noticed.
    statements.append(QStringLiteral("UPDATE STOF SET AANTALMEETWAARDEN=7"));
    Execute(path, statements);
    std::unique_ptr<TDACDatabase> db = ConnectDatabase(path);
    TfrmDBUpdate::UpdateAantalMeetwaarden(*db);
    // Counts the substances whose stored number differs from the real one. IS DISTINCT FROM also
    // treats NULL against a number as a difference, where <> would let it pass.
    const QString counts = QStringLiteral("SELECT COUNT(*) FROM STOF WHERE AANTALMEETWAARDEN IS DISTINCT "
                                          "FROM (SELECT COUNT(*) FROM MEETWAARDE M "
                                          "WHERE M.STOFID=STOF.STOFID)");
    EXPECT_EQ(db->OpenQuery(counts)->AsLargeInt(0), 0);
    EXPECT_EQ(db->SingleValueFetch(QStringLiteral("AANTALMEETWAARDEN"), QStringLiteral("STOF"),
                                   QStringLiteral("STOFID=563"))
                  .toLongLong(),
              3);
    db->Disconnect();
}

TEST_F(UpdateDBTest, StepsAreKeptByTheNamesOfTheirControls) {
    TfrmDBUpdate update;
    EXPECT_EQ(update.Edit(QStringLiteral("Edit_2_3")),
              QStringLiteral("Add qualitycode column to table MONSTER"));
    // The markers come back as lines of their own, in place between the statements.
    EXPECT_EQ(update.Memo(QStringLiteral("Memo_2_3")),
              (QStringList{QStringLiteral("ALTER TABLE MONSTER ADD KWALITEITSCODE Integer"),
                           QStringLiteral("<EXECUTE>"), QStringLiteral("UPDATE MONSTER SET KWALITEITSCODE=0"),
                           QStringLiteral("<COMMIT>")}));
    EXPECT_EQ(update.Edit(QStringLiteral("Edit_5_6")), QStringLiteral("Correct dates of substances"));
    // Step 5 to 6 has a description but no memo, as its statements come from the script file. An
    // unknown name throws rather than giving an empty text.
    EXPECT_THROW(update.Memo(QStringLiteral("Memo_5_6")), Exception);
    EXPECT_THROW(update.Edit(QStringLiteral("Edit_12_13")), Exception);
    ASSERT_EQ(update.Steps().size(), 10u);
    // The steps must form an unbroken chain: index 0 is 2 to 3 and index 9 is 11 to 12. A new step
    // needs a new count above and must follow on from the last one.
    for (size_t i = 0; i < update.Steps().size(); ++i) {
        EXPECT_EQ(update.Steps()[i].From, static_cast<int>(i) + 2);
        EXPECT_EQ(update.Steps()[i].To, static_cast<int>(i) + 3);
    }
    EXPECT_TRUE(update.UpdateScriptPath(5, 6).endsWith(QLatin1String("/Updates/Update_5_6.sql")));
    EXPECT_THROW(update.UpdateDB(nullptr, 12, false), EAssertionFailed);
}

TEST_F(UpdateDBTest, TextDatesThatAreNoDatesLeaveTheTypedDateEmpty) {
    const QString path = OldFile(5);
    // Covers both kinds of failure, a day that does not exist and plain text, and two readable
    // notations, year first and day first with dots. The step from 5 to 6 fills the columns ending
    // in 2 from these texts.
    Execute(path, {QStringLiteral("UPDATE STOF SET TOELATINGEINDDATUM='31-02-1990' WHERE STOFID=3"),
                   QStringLiteral("UPDATE STOF SET TOELATINGEINDDATUM='unknown' WHERE STOFID=4"),
                   QStringLiteral("UPDATE STOF SET TOELATINGEINDDATUM='2001-06-30' WHERE STOFID=6"),
                   QStringLiteral("UPDATE STOF SET TOELATINGBEGINDATUM='7.3.1985' WHERE STOFID=6")});
    Scripted().Answers.enqueue(TModalResult::mrOk);
    TfrmDBUpdate update;
    std::unique_ptr<TDACDatabase> db = Open(path, update);
    ASSERT_TRUE(db->Connected());
    db->Disconnect();
    const QString dates =
        RunIsql(path, QStringLiteral("SET LIST ON; SELECT STOFID, TOELATINGBEGINDATUM2, "
                                     "TOELATINGEINDDATUM, TOELATINGEINDDATUM2 FROM STOF WHERE "
                                     "STOFID IN (3, 4, 6) ORDER BY STOFID;"));
    // isql pads its columns and puts each on its own line; collapsing the white space allows one
    // search text per record.
    const QString simplified = dates.simplified();
    EXPECT_TRUE(simplified.contains(QLatin1String(
        "STOFID 3 TOELATINGBEGINDATUM2 <null> TOELATINGEINDDATUM 31-02-1990 TOELATINGEINDDATUM2 <null>")))
        << dates.toStdString();
    EXPECT_TRUE(simplified.contains(QLatin1String(
        "STOFID 4 TOELATINGBEGINDATUM2 <null> TOELATINGEINDDATUM unknown TOELATINGEINDDATUM2 <null>")));
    // '7.3.1985' is read as 7 March, day before month. The original text columns are kept beside
    // the typed ones.
    EXPECT_TRUE(
        simplified.contains(QLatin1String("STOFID 6 TOELATINGBEGINDATUM2 1985-03-07 00:00:00.0000 "
                                          "TOELATINGEINDDATUM 2001-06-30 TOELATINGEINDDATUM2 2001-06-30")));
}

} // namespace

namespace {
// Adds nothing to the fixture but gives the file mode test its own suite name, which a test filter
// can select.
class UpdateDBModeTest : public UpdateDBTest {};
} // namespace

// The upgrade replaces the file by an upgraded copy: the copy takes the mode of the file it replaces,
// whatever the umask or the engine would give it, and so does the backup.
TEST_F(UpdateDBModeTest, TheUpgradedFileAndItsBackupKeepTheModeOfTheOriginal) {
    struct TCase {
        mode_t Umask;
        mode_t Original;
    };
    // The umasks are chosen so that a file newly created with 0666 would get another mode than the
    // original: 022 gives 0644 instead of 0600, and 002 gives 0664 instead of 0640.
    for (const TCase& test : {TCase{022, 0600}, TCase{002, 0640}}) {
        UmaskScope umask(test.Umask);
        const QString path = OldFile(11);
        // Set explicitly because chmod ignores the umask, so the starting mode is exact.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), test.Original), 0);
        const int group = static_cast<int>(FileModeAndOwner(path).Group);
        Scripted().Answers.enqueue(TModalResult::mrOk);
        TfrmDBUpdate update;
        std::unique_ptr<TDACDatabase> db = Open(path, update);
        ASSERT_EQ(db->DBVersion(), 12);
        db->Disconnect();
        // Modes and umasks appear in decimal when this fails: 0600 as 384, umask 022 as 18.
        EXPECT_EQ(FileMode(path), static_cast<int>(test.Original)) << test.Umask;
        EXPECT_EQ(static_cast<int>(FileModeAndOwner(path).Group), group);
        ASSERT_EQ(Backups().size(), 1);
        EXPECT_EQ(FileMode(Path(Backups()[0])), static_cast<int>(test.Original)) << test.Umask;
        // Both rounds use v11.fdb in the same folder, so the next one needs the backup gone to
        // count exactly one, and the database gone to build it anew.
        QFile::remove(Path(Backups()[0]));
        QFile::remove(path);
    }
}
