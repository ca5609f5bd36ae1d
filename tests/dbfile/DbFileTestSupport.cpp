#include "DbFileTestSupport.h"

#include "DatabaseContent.h"
#include "Exception.h"
#include "OldVersionContent.h"
#include "TFirebirdSink.h"
#include "TLanguagesManager.h"
#include "TemplateDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The remembered path lives in a settings folder of the test run, never in the user's own.
class SettingsEnvironment : public ::testing::Environment {
public:
    // Both formats are redirected, and before any test runs, because setPath has no effect on
    // QSettings objects that exist already.
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FFolder.path());
    }

private:
    // Removed with the environment, which googletest owns and keeps until the run is over.
    QTemporaryDir FFolder;
};

// The variable exists for its initializer: it registers the environment during static
// initialization, before the tests start.
[[maybe_unused]] ::testing::Environment* const settingsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

class RecordingChoiceView : public IDBPathChoiceView {
public:
    explicit RecordingChoiceView(TDbFileRecorder& aRecorder) : FRecorder(aRecorder) {}
    int Execute(const QString& aCaption, const QString& aReason, bool aNewFileFromTemplate) override {
        // The request is recorded before the answer is looked up, so a cancelled choice is in the
        // list too. An empty queue answers -1.
        FRecorder.Choices.append({aCaption, aReason, aNewFileFromTemplate});
        return FRecorder.ChoiceAnswers.isEmpty() ? -1 : FRecorder.ChoiceAnswers.dequeue();
    }

private:
    TDbFileRecorder& FRecorder;
};

class RecordingLogView : public IDBUpdateLogView {
public:
    explicit RecordingLogView(TDbFileRecorder& aRecorder) : FRecorder(aRecorder) {}
    void SetCaption(const QString& aCaption) override { FRecorder.LogCaptions.append(aCaption); }
    void AppendLine(const QString& aLine) override { FRecorder.LogLines.append(aLine); }
    // Returns at once, so a test never waits for someone to close the log; the count shows that it
    // was offered.
    void ShowModalToClose() override { ++FRecorder.LogsShownModally; }

private:
    TDbFileRecorder& FRecorder;
};

// Each call opens a new object on the same store. QSettings cannot be copied, so the object is
// built directly in the caller's place.
QSettings TestSettings() {
    return QSettings(QSettings::UserScope, QStringLiteral("FreaticaTests"), QStringLiteral("DbFile"));
}

} // namespace

QString CopyDatabase(const QString& aOriginal, const QString& aTarget) {
    // QFile::copy does not overwrite, so an earlier target has to go first. That there may be none
    // is no error.
    QFile::remove(aTarget);
    if (!QFile::copy(aOriginal, aTarget))
        throw Exception(QStringLiteral("Cannot copy the test database to ") + aTarget);
    // The copy takes over the permissions of the original; from a read-only original it could not
    // be written.
    QFile::setPermissions(aTarget, QFile::ReadOwner | QFile::WriteOwner);
    return aTarget;
}

// Writes the present template content first and then runs the statements that lead it back to
// aVersion, all through the same sink.
QString BuildOldVersion(int aVersion, const QString& aTarget) {
    const TResourcePaths paths = SourceResources();
    const QStringList back = OldVersionStatements(aVersion);
    BuildDatabaseFile(aTarget, true, [&](TFirebirdSink& aSink) {
        WriteTemplateContent(aSink, paths);
        for (const QString& statement : back)
            aSink.ExecuteStatement(statement);
    });
    return aTarget;
}

// The manager is a singleton, so guards must not overlap: the end of one would take the manager
// from the other.
LanguagesGuard::LanguagesGuard(const QString& aLanguage) {
    TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\DbFile"),
                                       SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
    TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
}

LanguagesGuard::~LanguagesGuard() {
    TLanguagesManager::DestroySingleton();
}

void DbFileTest::SetUp() {
    DbTempDirTest::SetUp();
    TestSettings().remove(QString::fromLatin1(ValueName));
    // The setter returns the factory it replaces, which TearDown needs. The new factories capture
    // this and must not outlive the fixture.
    FPreviousChoice = DBFileViews::SetPathChoiceViewFactory(
        [this] { return std::make_unique<RecordingChoiceView>(FRecorder); });
    FPreviousLog = DBFileViews::SetUpdateLogViewFactory(
        [this] { return std::make_unique<RecordingLogView>(FRecorder); });
}

void DbFileTest::TearDown() {
    DBFileViews::SetPathChoiceViewFactory(FPreviousChoice);
    DBFileViews::SetUpdateLogViewFactory(FPreviousLog);
    TestSettings().remove(QString::fromLatin1(ValueName));
    DbTempDirTest::TearDown();
}

TDBPathProvider DbFileTest::Provider(const QString& aRequiredDBName) {
    return TDBPathProvider(QString::fromLatin1(ApplicationName), QStringLiteral("Freatica_4.3.2"),
                           QString::fromLatin1(RegSubPath), TemplatePath(), QString::fromLatin1(ValueName),
                           QString::fromLatin1(TestDbUser), QString::fromLatin1(TestDbPassword),
                           dtDBXFirebirdEmbedded, aRequiredDBName, QString());
}

bool DbFileTest::Remembered() const {
    return TestSettings().contains(QString::fromLatin1(ValueName));
}

void DbFileTest::ClearSettings() {
    TestSettings().remove(QString::fromLatin1(ValueName));
}

QString DbFileTest::RememberedPath() const {
    // A missing value also reads as an empty string; Remembered() tells the two apart.
    return TestSettings().value(QString::fromLatin1(ValueName)).toString();
}

void DbFileTest::Remember(const QString& aPath) {
    QSettings settings = TestSettings();
    settings.setValue(QString::fromLatin1(ValueName), aPath);
    // Writes the value out now instead of when Qt next does so.
    settings.sync();
}

int DbFileTest::DBVersionOf(const QString& aPath) {
    std::unique_ptr<TDACDatabase> db = ConnectDatabase(aPath);
    const int version = db->DBVersion();
    // The connection ends before the caller goes on, so that the file can be copied, opened or
    // replaced.
    db->Disconnect();
    return version;
}

QString DbFileTest::DBNameOf(const QString& aPath) {
    std::unique_ptr<TDACDatabase> db = ConnectDatabase(aPath);
    const QString name = db->DBName();
    db->Disconnect();
    return name;
}

QString SchemaAndContentDump(const QString& aPath) {
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-x"), QStringLiteral("-user"), QString::fromLatin1(TestDbUser),
                QStringLiteral("-password"), QString::fromLatin1(TestDbPassword), aPath});
    isql.waitForFinished(60000);
    QStringList schema;
    // The CREATE DATABASE line names the file's path. Without it, equal databases in different
    // places give equal text.
    for (const QString& line : QString::fromUtf8(isql.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("CREATE DATABASE")) && !line.startsWith(QLatin1String("/*")))
            schema.append(line);
    // The ORDER BY clauses make the text independent of the order in which rows are stored, so
    // that a restored database can equal its original.
    const QString content =
        RunIsql(aPath, QStringLiteral("SET LIST ON;\n"
                                      "SELECT * FROM SYSDBINFO;\n"
                                      "SELECT * FROM SYSTABLES ORDER BY TABLENAME;\n"
                                      "SELECT * FROM PRODUCTGROEP ORDER BY PRODUCTGROEPCODE;\n"
                                      "SELECT * FROM STOF ORDER BY STOFID;\n"
                                      "SELECT * FROM STOFRELATIE ORDER BY STOFRELATIEID;\n"
                                      "SELECT * FROM MEETNET ORDER BY MEETNETID;\n"
                                      "SELECT * FROM PUTXMEETNET ORDER BY PUTXMEETNETID;\n"
                                      "SELECT * FROM MONSTER ORDER BY MONSTERID;\n"));
    return schema.join(QLatin1Char('\n')) + QStringLiteral("\n-- content\n") + content;
}
