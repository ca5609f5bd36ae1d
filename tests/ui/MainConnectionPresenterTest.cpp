/*
 * Drives a connection presenter through opening, replacing, refusing and closing databases, first
 * with local files and then against a running Firebird server. A recording view writes down what
 * the window is told, in order, and hands out queued login answers, while a real TMainPresenter
 * shows whether the selection follows the connection. Answers for dialogs must be queued before
 * the command that asks for them. Most tests clear the recorded calls just before a command, so
 * that the comparison covers that command alone.
 */
#include "TMainConnectionPresenter.h"

#include "AppSettings.h"
#include "DbTestSupport.h"
#include "DemoDatabase.h"
#include "FirebirdServer.h"
#include "Format.h"
#include "RecordingMainView.h"
#include "TDACDatabase.h"
#include "TMainPresenter.h"
#include "TMeetWaardenCached.h"
#include "TdcsStof.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QRegularExpression>
#include <QSettings>

namespace {

// What the window was told, in order: "caption:<suffix>", "closed", "opened:<wells>".
class RecordingConnectionView : public TMainConnectionView {
public:
    // Holds a reference to the pointer, not a copy, because the view is built before the presenter
    // it reads. The pointer is still null at that moment; the fixture fills it in SetUp, before
    // the first command can reach the view.
    explicit RecordingConnectionView(const TMainConnectionPresenter*& aPresenter) : FPresenter(aPresenter) {}
    void SetCaptionSuffix(const QString& aSuffix) override {
        Calls.append(QStringLiteral("caption:") + aSuffix);
    }
    void ShowDatabaseClosed() override { Calls.append(QStringLiteral("closed")); }
    void ShowDatabaseOpened() override {
        // The count is read at the moment of the call, so the entry also proves that the wells
        // were loaded before the window was told. With 12 wells in the first list it reads
        // "opened:12". The list of lists must not be empty here.
        Calls.append(QStringLiteral("opened:%1").arg(FPresenter->Meetlocaties().front().size()));
    }
    bool AskServerLogin(std::optional<TServerEntry>& aEntry, QString& aPassword) override {
        // Records the entry the dialog would be filled with; without one the record is just
        // "login:".
        Calls.append(QStringLiteral("login:") + (aEntry ? aEntry->Text() : QString()));
        // An empty queue acts as Cancel: the entry and the password stay as the caller passed
        // them.
        if (Logins.isEmpty())
            return false;
        const auto [entry, password] = Logins.dequeue();
        aEntry = entry;
        aPassword = password;
        return true;
    }

    QStringList Calls;
    // The answers of the server dialog; empty: cancelled.
    QQueue<std::pair<TServerEntry, QString>> Logins;

private:
    const TMainConnectionPresenter*& FPresenter;
};

class MainConnectionPresenterTest : public TempDirTest {
protected:
    void SetUp() override {
        FillProgramFolder(FTempDir.path());
        // The setting outlives a test, so it is removed both before and after; otherwise
        // OpenLastOpened could pick up a path from an earlier run.
        AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
        FMainView.Presenter = &FMain;
        // Puts the main presenter in its idle state, which the tests later expect to find again
        // after each command, failed ones included.
        FMain.SetStateQuerying(false);
        // Must come before any command on the connection: the recording view dereferences this
        // pointer as soon as it is told of an opened database.
        FPresenterRef = &FConnection;
        FConnection.Start();
    }
    void TearDown() override {
        FConnection.Finish();
        AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
    }

    QString Demo(const QString& aName) { return CopyOfDemoDatabase(Path(aName)); }
    // Evaluated when the expectation is built, after the command, so it gives the count of the
    // database that is open then. Call it only with a database open, since it takes the first
    // list.
    QString Opened() const {
        return QStringLiteral("opened:%1").arg(FConnection.Meetlocaties().front().size());
    }
    // The message of a failure the window would show, or empty.
    static QString Failure(const std::function<void()>& aCommand) {
        // Only exceptions derived from std::exception become text; anything else still fails the
        // test. The bytes of what() are read as UTF-8.
        try {
            aCommand();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    QStringList Messages() const {
        QStringList texts;
        for (const auto& message : Scripted().Messages)
            texts.append(message.Text);
        return texts;
    }

    // The order of these members matters. Each presenter takes references to members declared
    // above it, and destruction runs in reverse, so the connection goes first while the view and
    // the main presenter still exist.
    LanguageFixture FLanguages;
    RecordingView FMainView;
    TMainPresenter FMain{FMainView};
    const TMainConnectionPresenter* FPresenterRef = nullptr;
    RecordingConnectionView FView{FPresenterRef};
    TMainConnectionPresenter FConnection{FView, FMain, FTempDir.path()};
};

} // namespace

TEST_F(MainConnectionPresenterTest, TheRememberedFileOpensWithItsWellsAndClosingEmptiesTheWindow) {
    const QString path = QFileInfo(Demo(QStringLiteral("remembered.fdb"))).absoluteFilePath();
    // Plays the part of an earlier session: OpenLastOpened has no argument and takes the path from
    // this setting.
    AppSettings::WriteString(AppSettings::KeyDbPath, path);

    FConnection.OpenLastOpened();
    ASSERT_TRUE(FConnection.DBConnected()) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FConnection.DB()->DBPath(), path);
    ASSERT_EQ(FConnection.Meetlocaties().size(), 1u);
    EXPECT_GT(FConnection.Meetlocaties().front().size(), 0u);
    // Opening the remembered file gives no "closed" entry, unlike OpenOther and OpenHandedOver,
    // which report it even when nothing was open.
    EXPECT_EQ(FView.Calls, QStringList({QStringLiteral("caption:%1 (Last opened)").arg(path), Opened()}));
    // The selection works on this file: the store, the substances and the network tree are there.
    EXPECT_EQ(FMain.DB(), FConnection.DB());
    EXPECT_NE(FMain.MeetWaardenCached(), nullptr);
    EXPECT_TRUE(TdcsStof::Created());
    EXPECT_GT(FMain.MeetnetTree().Count(), 0);
    EXPECT_TRUE(FMainView.States.CloseDBEnabled);
    EXPECT_FALSE(FMain.StateQuerying());

    FView.Calls.clear();
    FConnection.Close();
    EXPECT_FALSE(FConnection.DBConnected());
    // The caption changes before the window is emptied, and the list comparison fails if the two
    // are swapped.
    EXPECT_EQ(FView.Calls,
              QStringList({QStringLiteral("caption:(No database open)"), QStringLiteral("closed")}));
    EXPECT_TRUE(FConnection.Meetlocaties().empty());
    EXPECT_EQ(FMain.MeetWaardenCached(), nullptr);
    EXPECT_FALSE(TdcsStof::Created());
    EXPECT_EQ(FMain.MeetnetTree().Count(), 0);
    EXPECT_FALSE(FMainView.States.CloseDBEnabled);

    // Without an open file there is nothing to close.
    FView.Calls.clear();
    FConnection.Close();
    EXPECT_TRUE(FView.Calls.isEmpty());
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(MainConnectionPresenterTest, OpenOtherReplacesTheFileAndARefusedFileKeepsIt) {
    const QString first = QFileInfo(Demo(QStringLiteral("first.fdb"))).absoluteFilePath();
    const QString second = QFileInfo(Demo(QStringLiteral("second.fdb"))).absoluteFilePath();
    // The file dialog takes its answer from this queue, so each OpenOther needs its path queued
    // beforehand.
    Scripted().FileAnswers.enqueue(first);
    FConnection.OpenOther();
    Scripted().FileAnswers.enqueue(second);
    FView.Calls.clear();
    FConnection.OpenOther();
    ASSERT_TRUE(FConnection.DBConnected());
    EXPECT_EQ(FConnection.DB()->DBPath(), second);
    // The previous file's selection and map go before the new file's are shown.
    EXPECT_EQ(FView.Calls,
              QStringList({QStringLiteral("caption:") + second, QStringLiteral("closed"), Opened()}));
    EXPECT_EQ(FMain.DB(), FConnection.DB());

    const QString refused = Path(QStringLiteral("refused.fdb"));
    // A file that exists and can be read but holds plain text, so the refusal comes from its
    // content and not from a missing path.
    QFile text(refused);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text\n");
    text.close();
    // Drops the messages of the two successful opens, so that a message found below belongs to the
    // refusal.
    Scripted().Messages.clear();
    Scripted().FileAnswers.enqueue(refused);
    FView.Calls.clear();
    const QString failure = Failure([&] { FConnection.OpenOther(); });
    // A refusal may be told by a message box or by an exception that reaches the window; either
    // one is enough, but silence is not.
    EXPECT_FALSE(Messages().isEmpty() && failure.isEmpty()) << "the refusal is told";
    ASSERT_TRUE(FConnection.DBConnected());
    EXPECT_EQ(FConnection.DB()->DBPath(), second);
    // No call at all means that the refusal came before the caption or the map was touched, so the
    // window still shows the second file.
    EXPECT_TRUE(FView.Calls.isEmpty()) << FView.Calls.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FMain.DB(), FConnection.DB());
    EXPECT_NE(FMain.MeetWaardenCached(), nullptr);
    EXPECT_FALSE(FMain.StateQuerying());
}

TEST_F(MainConnectionPresenterTest, ADeclinedUpgradeOpensNothingAndLeavesTheFileAsItWas) {
    const QString original =
        BuiltByDbTool(QStringLiteral("old_version_7.fdb"),
                      {QStringLiteral("old-version"), QStringLiteral("7")}, {}, TestDataFolder(), true);
    const QString old = Path(QStringLiteral("old.fdb"));
    // The test works on a copy, so the built database stays as it was whatever the command does to
    // the file.
    ASSERT_TRUE(QFile::copy(original, old));
    // QFile::copy takes over the permissions of the source. Making the copy writable ensures that
    // an unchanged version cannot be explained by write protection.
    QFile(old).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The question is answered with neither OK nor Yes.
    Scripted().FileAnswers.enqueue(old);
    const QString failure = Failure([&] { FConnection.OpenOther(); });
    ASSERT_FALSE(Scripted().Messages.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(Scripted().Messages.first().Text.contains(QStringLiteral("needs updating")))
        << Scripted().Messages.first().Text.toStdString();
    EXPECT_FALSE(FConnection.DBConnected());
    EXPECT_TRUE(FView.Calls.isEmpty()) << FView.Calls.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FMain.DB(), nullptr);
    EXPECT_FALSE(TdcsStof::Created());
    EXPECT_FALSE(FMain.StateQuerying());
    // isql prints a heading and a ruler before the value. Split on white space, the output ends
    // with the version number, which is why the last part is compared.
    const QStringList version = RunIsql(old, QStringLiteral("SELECT DBVERSION FROM SYSDBINFO;\n"))
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(version.last(), QStringLiteral("7"));
}

TEST_F(MainConnectionPresenterTest, AHandedOverFileOpensAsOpenOtherWithoutADialog) {
    const QString path = QFileInfo(Demo(QStringLiteral("handed.fdb"))).absoluteFilePath();
    FConnection.OpenHandedOver(Path(QStringLiteral("handed.fdb")));
    ASSERT_TRUE(FConnection.DBConnected()) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FConnection.DB()->DBPath(), path);
    // "closed" is expected although no file was open: a handed over file goes through the same
    // steps as one chosen with OpenOther.
    EXPECT_EQ(FView.Calls,
              QStringList({QStringLiteral("caption:") + path, QStringLiteral("closed"), Opened()}));
    EXPECT_TRUE(Scripted().FileDialogs.isEmpty());
    EXPECT_EQ(AppSettings::ReadString(AppSettings::KeyDbPath), path);
}

namespace {

// The same flow against a real server: the demo under the alias "demo", an analyst who may only read.
class MainConnectionServerTest : public MainConnectionPresenterTest {
protected:
    void SetUp() override {
        MainConnectionPresenterTest::SetUp();
        // The alias is registered before the server starts; the user and the grant name that alias
        // and follow once the server runs.
        FServer.AddDatabase(QStringLiteral("demo"), Demo(QStringLiteral("server.fdb")));
        FServer.Start();
        FServer.CreateUser(QStringLiteral("demo"), QStringLiteral("ANALYST"), QStringLiteral("pw-analyst-9"));
        FServer.GrantSelectOnAllTables(QStringLiteral("demo"), QStringLiteral("ANALYST"));
    }
    // The port is asked from the server at each call, so an entry should be built after the server
    // has started. Another alias can be passed to make a login fail on the database instead of the
    // user.
    TServerEntry Analyst(const char* aDatabase = "demo") const {
        return {QStringLiteral("ANALYST"), QStringLiteral("127.0.0.1"), FServer.Port(),
                QString::fromLatin1(aDatabase)};
    }
    // TearDown finishes the connection before this member is destroyed, so the server outlives its
    // client.
    TFirebirdServer FServer;
};

TEST_F(MainConnectionServerTest, AnalystConnectsSeesTheWellsAndIsAskedForThePasswordAgainAtTheNextStart) {
    // The text form of an entry is user, host, port and alias; with port 3050 it ends in
    // "/3050:demo". The setting stores the same text behind "server:".
    const QString display = Format("ANALYST@127.0.0.1/%d:demo", {FServer.Port()});
    FView.Logins.enqueue({Analyst(), QStringLiteral("pw-analyst-9")});
    ASSERT_TRUE(FConnection.ConnectToServer()) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FView.Calls, QStringList({QStringLiteral("login:"), QStringLiteral("caption:") + display,
                                        QStringLiteral("closed"), Opened()}));
    EXPECT_GT(FConnection.Meetlocaties().front().size(), 0u);
    EXPECT_NE(FMain.MeetWaardenCached(), nullptr);
    EXPECT_GT(FMain.MeetnetTree().Count(), 0);
    // Remembered without the password, in the value of the remembered file.
    EXPECT_EQ(AppSettings::ReadString(AppSettings::KeyDbPath), QStringLiteral("server:") + display);
    QSettings settings = AppSettings::Open();
    // Looks through every stored key and not just the remembered entry, so a password saved under
    // another name is found too.
    for (const QString& key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains(QStringLiteral("pw-analyst-9")))
            << key.toStdString();

    // The next start: the dialog comes filled from the entry; cancelling leaves no database open.
    FConnection.Finish();
    FConnection.Start();
    FView.Calls.clear();
    FConnection.OpenLastOpened();
    EXPECT_FALSE(FConnection.DBConnected());
    // The login queue is empty at this point, so the dialog counts as cancelled. The recorded
    // entry shows that it was offered filled in.
    EXPECT_EQ(FView.Calls, QStringList({QStringLiteral("login:server:") + display,
                                        QStringLiteral("caption:(No database open)")}));
    FView.Calls.clear();
    FView.Logins.enqueue({Analyst(), QStringLiteral("pw-analyst-9")});
    FConnection.OpenLastOpened();
    EXPECT_TRUE(FConnection.DBConnected());
    // Index 1 is the call after the login. value() gives an empty string when there is no such
    // call, so a shorter list fails the test instead of stopping it.
    EXPECT_EQ(FView.Calls.value(1), QStringLiteral("caption:") + display);
}

TEST_F(MainConnectionServerTest, AFailedLoginKeepsTheOpenDatabaseAndTheRememberedEntry) {
    FView.Logins.enqueue({Analyst(), QStringLiteral("pw-analyst-9")});
    ASSERT_TRUE(FConnection.ConnectToServer());
    // Kept to compare the pointer itself: a reconnect to the same database would give equal names
    // but could be another object.
    TDACDatabase* opened = FConnection.DB();
    const QString remembered = AppSettings::ReadString(AppSettings::KeyDbPath);
    struct TCase {
        const char* Name;
        TServerEntry Entry;
        QString Password;
        QString Reason;
    };
    const std::vector<TCase> cases = {
        {"wrong password", Analyst(), QStringLiteral("pw-wrong"),
         QStringLiteral("refused the login of user \"ANALYST\"")},
        {"unknown alias", Analyst("nosuch"), QStringLiteral("pw-analyst-9"),
         QStringLiteral("has no database \"nosuch\"")},
    };
    // Both cases run on the same open connection, so the second also shows that the first failure
    // left it usable.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FView.Logins.enqueue({c.Entry, c.Password});
        const QString failure = Failure([&] { FConnection.ConnectToServer(); });
        EXPECT_TRUE(failure.contains(c.Reason)) << failure.toStdString();
        EXPECT_TRUE(FConnection.DBConnected());
        EXPECT_EQ(FConnection.DB(), opened);
        EXPECT_EQ(AppSettings::ReadString(AppSettings::KeyDbPath), remembered);
        EXPECT_FALSE(FMain.StateQuerying());
    }
    // The window goes on working on the open database.
    EXPECT_GT(FConnection.Meetlocaties().front().size(), 0u);
}

} // namespace

namespace {

TEST_F(MainConnectionServerTest, TheServerStoppedWhileASubstanceLoadsGivesAClearMessageAndTheWindowGoesOn) {
    FView.Logins.enqueue({Analyst(), QStringLiteral("pw-analyst-9")});
    ASSERT_TRUE(FConnection.ConnectToServer());
    int64_t stof = 0;
    {
        // Takes the substance with the most values, and the lowest id among equals, so the later
        // load has real work to do. The block releases the query before the server is stopped.
        std::unique_ptr<TDACQuery> query = FConnection.DB()->OpenQuery(
            QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID"));
        stof = query->ValInt64(0);
    }
    FServer.Stop();
    QElapsedTimer timer;
    // Started after the server has stopped, so the limit of 15 seconds covers only the time in
    // which the lost connection is noticed and reported.
    timer.start();
    FMainView.ChooserAnswer = stof;
    const QString failure = Failure([&] { FMain.KiesStof(); });
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_TRUE(failure.contains(QStringLiteral(
        "The connection to the database was lost: the database server stopped or the network failed.")))
        << failure.toStdString();
    EXPECT_FALSE(FMain.StateQuerying()); // the window takes commands again

    // The server back: connecting again loads the substance.
    FServer.Start();
    FView.Logins.enqueue({Analyst(), QStringLiteral("pw-analyst-9")});
    // Connecting again must work while the presenter still holds the lost connection; there is no
    // Close in between.
    ASSERT_TRUE(FConnection.ConnectToServer());
    FMainView.ChooserAnswer = stof;
    FMain.KiesStof();
    ASSERT_NE(FMain.MeetWaardenCached(), nullptr);
    EXPECT_GT(FMain.MeetWaardenCached()->Count(), 0);
}

} // namespace
