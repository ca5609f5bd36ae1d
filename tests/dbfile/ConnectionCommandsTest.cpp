/*
 * Drives the connection singleton through its command modes on real Firebird files and checks what
 * a command returns or throws, which file is connected afterwards and which path the settings
 * hold. The fixture makes a fresh singleton per test, and Command sends it a mode with fixed
 * parameters. A command shows its dialogs before it returns, so the answers have to be queued
 * first; a dialog that finds its queue empty counts as cancelled. The remembered path links one
 * command to the next: OpenValid writes it and cmLastOpened reads it.
 */
#include "DbFileTestSupport.h"
#include "Format.h"
#include "TDACDatabaseConnection.h"

#include <QFileInfo>

namespace {

class ConnectionCommandsTest : public DbFileTest {
protected:
    // The base class goes first: it clears the remembered path and installs the recording windows
    // before a command can ask for them.
    void SetUp() override {
        DbFileTest::SetUp();
        TDACDatabaseConnection::CreateSingleton();
    }
    // Reverse order of SetUp: the singleton goes while the recording windows and the rest of the
    // base fixture are still in place.
    void TearDown() override {
        TDACDatabaseConnection::DestroySingleton();
        DbFileTest::TearDown();
    }
    // Passes the same ValueName that Remember and RememberedPath use, so a test can plant a path
    // for a command and read back what the command left. The singleton is fetched inside the call,
    // hence its absence shows up as an exception from here.
    bool Command(TDBConnectionMode aMode, TDBBeforeCloseEvent aEvent = nullptr,
                 TDACServerDBType aType = dtDBXFirebirdEmbedded) {
        return TDACDatabaseConnection::GetSingleton().GetDBConnection(
            aMode, QString::fromLatin1(ApplicationName), QStringLiteral("Freatica_4.3.2"),
            QString::fromLatin1(RegSubPath), TemplatePath(), QString::fromLatin1(ValueName),
            QString::fromLatin1(TestDbUser), QString::fromLatin1(TestDbPassword), aType,
            QStringLiteral("FREATICA"), QString(), std::move(aEvent));
    }
    // Fetched anew on each call, so a check after a command sees the database object the singleton
    // holds by then.
    TDACDatabase& DB() { return *TDACDatabaseConnection::GetSingleton().DACDatabase(); }
    QString ValidFile(const QString& aName) { return CopyDatabase(TemplateDatabase(), Path(aName)); }
    // Opens aPath as the last opened file.
    void OpenValid(const QString& aPath) {
        Remember(aPath);
        // A failing ASSERT_TRUE returns from this helper, not from the test that called it.
        ASSERT_TRUE(Command(cmLastOpened));
        ASSERT_TRUE(DB().Connected());
    }
};

TEST_F(ConnectionCommandsTest, PreconditionsOfTheModes) {
    // A missing connection raises an exception, whereas a cancelled or refused command returns
    // false. Both checks have to come before OpenValid.
    EXPECT_EQ(ExceptionMessage([&] { Command(cmSaveAs); }),
              QStringLiteral("Internal error: cannot do cmSaveAs on a not connected file"));
    EXPECT_EQ(ExceptionMessage([&] { Command(cmClose); }),
              QStringLiteral("Internal error: cannot do cmClose on a not connected file"));
    // cmOpenOther needs no open file, so it is the Oracle type that trips the assertion here.
    EXPECT_THROW(Command(cmOpenOther, nullptr, dtDBXOracle), EAssertionFailed);
    OpenValid(ValidFile(QStringLiteral("a.fdb")));
    EXPECT_EQ(ExceptionMessage([&] { Command(cmLastOpened); }),
              QStringLiteral("Internal error: cannot do cmLastOpened on a connected file"));
    TDACDatabaseConnection::DestroySingleton();
    EXPECT_EQ(ExceptionMessage([&] { Command(cmClose); }),
              QStringLiteral("Error: Object not created, use TDACDatabaseConnection.CreateSingleton."));
    // Put back because TearDown destroys the singleton once more.
    TDACDatabaseConnection::CreateSingleton();
}

TEST_F(ConnectionCommandsTest, LastOpenedOpensTheRememberedFileAndCloseForgetsIt) {
    const QString path = ValidFile(QStringLiteral("a.fdb"));
    OpenValid(path);
    EXPECT_EQ(DB().DBPath(), path);
    EXPECT_TRUE(Recorder().Choices.isEmpty());
    EXPECT_TRUE(Scripted().Messages.isEmpty());

    // Captured by value as a shared pointer, so the callback still has a counter to write to
    // should it run after the test body has ended.
    auto closing = std::make_shared<int>(0);
    EXPECT_TRUE(Command(cmClose, [closing](TDACDatabase&) { ++*closing; }));
    EXPECT_EQ(*closing, 1);
    EXPECT_FALSE(DB().Connected());
    // The value still exists but holds an empty text. An absent value would make the next start
    // count as first time use.
    EXPECT_TRUE(Remembered());
    EXPECT_TRUE(RememberedPath().isEmpty());
    // The next start asks again, as after an error rather than as a first time use.
    EXPECT_FALSE(Command(cmLastOpened));
    ASSERT_EQ(Recorder().Choices.size(), 1);
    EXPECT_EQ(Recorder().Choices[0].Caption, QStringLiteral("An error occurred..."));
}

TEST_F(ConnectionCommandsTest, ARememberedFileThatIsTooNewIsForgotten) {
    const QString path = ValidFile(QStringLiteral("v13.fdb"));
    // The connection is a temporary that dies at the end of this statement, before the command
    // opens the file. Version 13 is one above the 12 of the template.
    ConnectDatabase(path)->ExecuteDirect(QStringLiteral("UPDATE SYSDBINFO SET DBVERSION=13"));
    Remember(path);
    EXPECT_FALSE(Command(cmLastOpened));
    EXPECT_FALSE(DB().Connected());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_TRUE(Scripted().Messages[0].Text.contains(QLatin1String("with version 13 is too high")));
    ASSERT_EQ(Recorder().Choices.size(), 1);
    EXPECT_EQ(Recorder().Choices[0].Caption, QStringLiteral("An error occurred..."));
    // The reason speaks of no defined file rather than of a refused one, as it does for an emptied
    // path.
    EXPECT_EQ(Recorder().Choices[0].Reason,
              QStringLiteral("A database file has not yet been defined for \"Freatica\"."));
    EXPECT_TRUE(Remembered());
    EXPECT_TRUE(RememberedPath().isEmpty());
}

TEST_F(ConnectionCommandsTest, OpenOtherOnTheOpenFileKeepsTheConnection) {
    const QString path = ValidFile(QStringLiteral("a.fdb"));
    OpenValid(path);
    TDACDatabase* before = &DB();
    Scripted().FileAnswers.enqueue(path);
    // False also stands for "nothing to switch to", so the object's address is compared to show
    // that the connection was left alone.
    EXPECT_FALSE(Command(cmOpenOther));
    EXPECT_EQ(&DB(), before);
    EXPECT_TRUE(DB().Connected());
}

TEST_F(ConnectionCommandsTest, OpenOtherReplacesTheConnection) {
    const QString first = ValidFile(QStringLiteral("a.fdb"));
    const QString second = ValidFile(QStringLiteral("b.fdb"));
    OpenValid(first);
    Scripted().FileAnswers.enqueue(second);
    // The callback stays with the connection, so it records into storage it shares.
    auto closed = std::make_shared<QStringList>();
    // The callback receives the outgoing database while its path can still be read: one call, with
    // a.fdb and not b.fdb.
    EXPECT_TRUE(Command(cmOpenOther, [closed](TDACDatabase& aDB) { closed->append(aDB.DBPath()); }));
    EXPECT_EQ(*closed, QStringList{first});
    EXPECT_EQ(DB().DBPath(), second);
    EXPECT_EQ(RememberedPath(), second);
    EXPECT_EQ(DB().ServerBoolTrue(), QStringLiteral("Y"));
}

TEST_F(ConnectionCommandsTest, AFailedUpgradeKeepsThePreviousFileOpen) {
    const QString first = ValidFile(QStringLiteral("a.fdb"));
    OpenValid(first);
    const QString broken = BuildOldVersion(10, Path(QStringLiteral("v10.fdb")));
    {
        std::unique_ptr<TDACDatabase> db = ConnectDatabase(broken);
        // Both samples get BUISID 1 and number 'A'. Version 10 accepts that, but the number is
        // part of the later primary key, so the upgrade fails on MONSTER_PK.
        db->ExecuteDirect(QStringLiteral("INSERT INTO BUIS (BUISID, BUISNR) VALUES (1, 1)"));
        db->ExecuteDirect(
            QStringLiteral("INSERT INTO MONSTER (MONSTERID, BUISID, MONSTERNR) VALUES (1, 1, 'A')"));
        db->ExecuteDirect(
            QStringLiteral("INSERT INTO MONSTER (MONSTERID, BUISID, MONSTERNR) VALUES (2, 1, 'A')"));
        // Ends the connection before the command opens and upgrades the same file.
        db->Disconnect();
    }
    Scripted().FileAnswers.enqueue(broken);
    Scripted().Answers.enqueue(TModalResult::mrOk);
    const QString message = ExceptionMessage([&] { Command(cmOpenOther); });
    EXPECT_TRUE(message.startsWith(
        Format("Could not connect to database file\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = ", {broken})));
    EXPECT_TRUE(message.contains(QLatin1String("MONSTER_PK"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QLatin1String(", ErrorClass = EFbError)"))) << message.toStdString();
    EXPECT_TRUE(DB().Connected());
    EXPECT_EQ(DB().DBPath(), first);
    // The failed upgrade has not raised the version number in the file.
    EXPECT_EQ(DBVersionOf(broken), 10);
    EXPECT_EQ(RememberedPath(), first);
}

TEST_F(ConnectionCommandsTest, ARefusedFileIsNotRememberedInPlaceOfTheOpenOne) {
    const QString first = ValidFile(QStringLiteral("a.fdb"));
    OpenValid(first);
    const QString tooNew = ValidFile(QStringLiteral("v13.fdb"));
    ConnectDatabase(tooNew)->ExecuteDirect(QStringLiteral("UPDATE SYSDBINFO SET DBVERSION=13"));
    // One answer for two dialogs: the first takes v13.fdb, the second finds the queue empty.
    Scripted().FileAnswers.enqueue(tooNew);
    EXPECT_FALSE(Command(cmOpenOther));
    // The open dialog came back after the refusal and was cancelled.
    EXPECT_EQ(Scripted().FileDialogs.size(), 2);
    EXPECT_EQ(DB().DBPath(), first);
    EXPECT_EQ(RememberedPath(), first);
}

TEST_F(ConnectionCommandsTest, SaveAsContinuesOnTheCopy) {
    const QString first = ValidFile(QStringLiteral("a.fdb"));
    OpenValid(first);
    // Written through the open connection, so finding it in the copy shows that the copy holds the
    // data as of the command, not as of the opening.
    DB().ExecuteDirect(QStringLiteral("UPDATE MEETNET SET NAAM='changed' WHERE MEETNETID=1"));
    const QString copy = Path(QStringLiteral("copy.fdb"));
    Scripted().FileAnswers.enqueue(copy);
    EXPECT_TRUE(Command(cmSaveAs));
    EXPECT_EQ(DB().DBPath(), copy);
    EXPECT_EQ(RememberedPath(), copy);
    EXPECT_EQ(DB().SingleValueFetch(QStringLiteral("NAAM"), QStringLiteral("MEETNET"),
                                    QStringLiteral("MEETNETID=1"))
                  .toString(),
              QStringLiteral("changed"));
    EXPECT_EQ(DBNameOf(first), QStringLiteral("FREATICA"));
}

TEST_F(ConnectionCommandsTest, CreateNewOpensACopyOfTheTemplate) {
    // Without the template the queued path would go to the dialog that asks for a template, not to
    // the one that asks for the target.
    InstallTemplate();
    const QString target = Path(QStringLiteral("new.fdb"));
    Scripted().FileAnswers.enqueue(target);
    EXPECT_TRUE(Command(cmCreateNew));
    EXPECT_EQ(DB().DBPath(), target);
    EXPECT_EQ(DB().DBVersion(), 12);
    EXPECT_EQ(RememberedPath(), target);
    EXPECT_TRUE(QFileInfo::exists(TemplatePath()));
}

TEST_F(ConnectionCommandsTest, CancelledDialogsReturnFalse) {
    EXPECT_FALSE(Command(cmOpenOther));
    EXPECT_FALSE(Command(cmCreateNew));
    EXPECT_FALSE(DB().Connected());
    // The value is absent, not empty: a cancelled command leaves no trace in the settings.
    EXPECT_FALSE(Remembered());
}

} // namespace
