#pragma once

#include "DBFileViews.h"
#include "DbTestSupport.h"
#include "TDBPathProvider.h"
#include "TemplateDatabase.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

// Copies aOriginal to aTarget (writable) and returns aTarget.
QString CopyDatabase(const QString& aOriginal, const QString& aTarget);

// A database file at the older version aVersion (2 to 11), as the database builder makes it.
QString BuildOldVersion(int aVersion, const QString& aTarget);

// The language manager on the program's own language file for the life of the guard.
class LanguagesGuard {
public:
    explicit LanguagesGuard(const QString& aLanguage);
    ~LanguagesGuard();
};

// The choice window and the upgrade log as the tests see them: requests recorded, answers from a queue.
struct TRecordedChoice {
    QString Caption;
    QString Reason;
    bool NewFileFromTemplate;
};

struct TDbFileRecorder {
    QList<TRecordedChoice> Choices;
    QQueue<int> ChoiceAnswers; // empty: cancelled
    QStringList LogCaptions;
    QStringList LogLines;
    int LogsShownModally = 0;
};

// A temporary folder, the recording windows and a settings store of its own for the remembered path.
class DbFileTest : public DbTempDirTest {
public:
    static constexpr const char* ApplicationName = "Freatica";
    static constexpr const char* RegSubPath = "FreaticaTests\\DbFile";
    static constexpr const char* ValueName = "db_path_Freatica";

protected:
    void SetUp() override;
    void TearDown() override;

    // A provider with the program's parameters; the template is Path("Freatica_4.3.2_template.fdb").
    TDBPathProvider Provider(const QString& aRequiredDBName = QStringLiteral("FREATICA"));
    QString TemplatePath() const { return Path(QStringLiteral("Freatica_4.3.2_template.fdb")); }
    void InstallTemplate() { CopyDatabase(TemplateDatabase(), TemplatePath()); }

    bool Remembered() const;
    void ClearSettings();
    QString RememberedPath() const;
    void Remember(const QString& aPath);

    // Version, name and rows of the info table as the engine reads them.
    static int DBVersionOf(const QString& aPath);
    static QString DBNameOf(const QString& aPath);

    TDbFileRecorder& Recorder() { return FRecorder; }

private:
    TDbFileRecorder FRecorder;
    TDBPathChoiceViewFactory FPreviousChoice;
    TDBUpdateLogViewFactory FPreviousLog;
};

// Runs isql-fb's extract of the schema and a dump of the reference tables and system tables of aPath, for
// comparisons; the database line of the extract is left out.
QString SchemaAndContentDump(const QString& aPath);
