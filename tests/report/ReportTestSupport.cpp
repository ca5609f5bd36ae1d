/*
 * Gives report tests a connected database and turns a finished sheet into comparable text. SetUp
 * creates the language, version and connection singletons; a test then calls OpenFixture or
 * OpenDemo, and both end in OpenCopy, which copies a database file into the test's folder,
 * connects to it and builds the definitions and product groups on that connection. Until then FDB
 * is null and DB() must not be used. TearDown takes the singletons down before the base class ends
 * the test.
 */
#include "ReportTestSupport.h"

#include "DatabaseContent.h"
#include "DemoDatabase.h"
#include "EntityDefinitions.h"
#include "Format.h"
#include "TDACDatabaseConnection.h"
#include "TFirebirdSink.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"
#include "TemplateDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {} // namespace

// Works line by line, so a statement spread over two lines would become two statements. " DELETE
// FROM T; " yields "DELETE FROM T": the trim comes first, so that the semicolon is the last
// character when it is tested.
QStringList ReadSqlStatements(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(Format("Cannot read %s", {aPath}));
    QStringList statements;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (line.endsWith(u';'))
            line.chop(1);
        statements.append(line);
    }
    return statements;
}

void ReportDbTest::SetUp() {
    DbTempDirTest::SetUp();
    TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\Report"),
                                       SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
    SetLanguage(QStringLiteral("English, UK"));
    TVersionInfo::CreateSingleton();
    TDACDatabaseConnection::CreateSingleton();
}

// Runs in the reverse order of the set-up: the product groups were created on FDB, which comes
// from the connection singleton, so they go before the connection does.
void ReportDbTest::TearDown() {
    TdcsStof::DestroySingleton();
    TdcsProductGroep::DestroySingleton();
    DestroyRecordSetDefinitions();
    TDACDatabaseConnection::DestroySingleton();
    TVersionInfo::DestroySingleton();
    TLanguagesManager::DestroySingleton();
    DbTempDirTest::TearDown();
}

void ReportDbTest::SetLanguage(const QString& aLanguage) {
    TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
}

TDACDatabase& ReportDbTest::OpenFixture(const QStringList& aStatements, bool aWithFixture) {
    QStringList statements;
    // The fixture's statements go in front, so a test's own statements can change or refer to its
    // rows.
    if (aWithFixture)
        statements = ReadSqlStatements(SourceDir() + QStringLiteral("/tests/report/fixture.sql"));
    return OpenCopy(TemplateDatabase(), statements + aStatements);
}

TDACDatabase& ReportDbTest::OpenDemo() {
    return OpenCopy(SharedDemoDatabase(TDemoDatabase(20000, 1)), {});
}

TDACDatabase& ReportDbTest::OpenCopy(const QString& aOriginal, const QStringList& aStatements) {
    FPath = Path(QStringLiteral("copy.fdb"));
    // QFile::copy does not overwrite, and the name is fixed, so a second open within one test
    // throws here.
    if (!QFile::copy(aOriginal, FPath))
        throw Exception(QStringLiteral("Cannot copy the test database"));
    // The copy inherits the original's permissions; the tests need to write to it whatever those
    // are.
    QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner);
    FDB = TDACDatabaseConnection::GetSingleton().DACDatabase();
    FDB->Connect(dtDBXFirebirdEmbedded, FPath, FPath, QString::fromLatin1(TestDbUser),
                 QString::fromLatin1(TestDbPassword), false, QString());
    FDB->SetServerBoolTrue(QStringLiteral("Y"));
    FDB->SetServerBoolFalse(QStringLiteral("N"));
    // The statements share one transaction, committed before the definitions and product groups
    // are created. An exception from one of them leaves the method before the commit.
    if (!aStatements.isEmpty()) {
        FDB->StartTransaction();
        for (const QString& statement : aStatements)
            FDB->ExecuteDirect(statement);
        FDB->Commit();
    }
    CreateRecordSetDefinitions(FDB->DBType());
    TdcsProductGroep::CreateSingleton(FDB);
    return *FDB;
}

// A bold text "Total" in Col 0, Row 1 becomes "A1", "s", "b", "Total" joined by tabs. Col counts
// from 0 and gives a single letter, so the form holds for Col 0 to 25; Row is printed as it is.
QStringList SheetDump(const TReportSheet& aSheet) {
    QStringList lines;
    for (const TReportCell& cell : aSheet.Cells()) {
        const QString ref = QString(QChar(u'A' + cell.Col)) + QString::number(cell.Row);
        const bool text = cell.Kind == TReportCellKind::rckText;
        lines.append(ref + u'\t' + (text ? u's' : u'n') + u'\t' + (cell.Bold ? u'b' : u'-') + u'\t' +
                     (text ? cell.Text : FloatToStrG(cell.Number)));
    }
    return lines;
}
