/*
 * Connects schema tests to their own copy of the template or demo database and manages the
 * language singleton for tests that need texts. SetUp opens nothing: a test calls OpenTemplate or
 * OpenDemo first, and DB() and CountOf rely on the connection this leaves in FDB. LanguagesGuard
 * works independently of the fixture, through its scope.
 */
#include "SchemaTestSupport.h"

#include "DatabaseContent.h"
#include "DemoDatabase.h"
#include "EntityDefinitions.h"
#include "TFirebirdSink.h"
#include "TLanguagesManager.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"
#include "TemplateDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {} // namespace

void SchemaDbTest::SetUp() {
    DbTempDirTest::SetUp();
}

// A test may end without having opened a database, hence the null check. The connection is closed
// before the base class finishes with the folder that holds the copy.
void SchemaDbTest::TearDown() {
    TdcsStof::DestroySingleton();
    TdcsProductGroep::DestroySingleton();
    DestroyRecordSetDefinitions();
    if (FDB && FDB->Connected())
        FDB->Disconnect();
    FDB.reset();
    DbTempDirTest::TearDown();
}

TDACDatabase& SchemaDbTest::OpenTemplate() {
    return OpenCopy(TemplateDatabase());
}

TDACDatabase& SchemaDbTest::OpenDemo() {
    return OpenCopy(SharedDemoDatabase(TDemoDatabase(DemoValues, 1)));
}

TDACDatabase& SchemaDbTest::OpenCopy(const QString& aOriginal) {
    // The fixed name allows one open per test, because QFile::copy refuses an existing target.
    FPath = Path(QStringLiteral("copy.fdb"));
    if (!QFile::copy(aOriginal, FPath))
        throw Exception(QStringLiteral("Cannot copy the test database"));
    QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner);
    FDB = ConnectDatabase(FPath);
    CreateRecordSetDefinitions(FDB->DBType());
    return *FDB;
}

// Reads the first row without testing for one, so aSQL must return a row, as SELECT COUNT(*) does
// even on an empty table.
int64_t SchemaDbTest::CountOf(const QString& aSQL) {
    const std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
    const int64_t count = query->AsLargeInt(0);
    query->Close();
    return count;
}

// The manager is a singleton, so guards should not overlap: the end of one destroys the manager
// for the other too.
LanguagesGuard::LanguagesGuard(const QString& aLanguage, const QString& aFile) {
    TLanguagesManager::CreateSingleton(
        QStringLiteral("FreaticaTests\\Schema"),
        aFile.isEmpty() ? SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt") : aFile);
    TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
}

LanguagesGuard::~LanguagesGuard() {
    TLanguagesManager::DestroySingleton();
}
