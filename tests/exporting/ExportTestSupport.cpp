#include "ExportTestSupport.h"

#include "DatabaseContent.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "TDACDatabaseConnection.h"
#include "TDACQuery.h"
#include "TFirebirdSink.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcsStof.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

const QString& ExportTemplateDatabase() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("template.fdb"));
        const TResourcePaths paths = TResourcePaths::InFolder(SourceDir() + QStringLiteral("/resources"));
        BuildDatabaseFile(file, true, [&](TFirebirdSink& aSink) { WriteTemplateContent(aSink, paths); });
        return file;
    }();
    return path;
}

void ExportDbTest::SetUp() {
    DbTempDirTest::SetUp();
    TVersionInfo::CreateSingleton();
    TDACDatabaseConnection::CreateSingleton();
    TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\Exporting"),
                                       SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
    SetLanguage(QStringLiteral("Nederlands"));
}

void ExportDbTest::TearDown() {
    CloseDatabase();
    TLanguagesManager::DestroySingleton();
    TDACDatabaseConnection::DestroySingleton();
    TVersionInfo::DestroySingleton();
    DbTempDirTest::TearDown();
}

TDACDatabase& ExportDbTest::OpenTemplateCopy(const QString& aName, TDACServerDBType aType) {
    const QString path = Path(aName);
    QFile::remove(path);
    if (!QFile::copy(ExportTemplateDatabase(), path))
        throw Exception(QStringLiteral("Cannot copy the template to ") + path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return OpenDatabase(path, aType);
}

TDACDatabase& ExportDbTest::OpenDatabase(const QString& aPath, TDACServerDBType aType) {
    TDACDatabase& db = DB();
    db.Connect(aType, aPath, aPath, QString::fromLatin1(TestDbUser), QString::fromLatin1(TestDbPassword),
               false, QString());
    db.SetServerBoolTrue(QStringLiteral("Y"));
    db.SetServerBoolFalse(QStringLiteral("N"));
    CreateRecordSetDefinitions(db.DBType());
    TdcsStof::CreateSingleton(&db);
    FOpen = true;
    return db;
}

void ExportDbTest::CloseDatabase() {
    if (!FOpen)
        return;
    TdcsStof::DestroySingleton();
    DestroyRecordSetDefinitions();
    DB().Disconnect();
    FOpen = false;
}

TDACDatabase& ExportDbTest::DB() {
    return *TDACDatabaseConnection::GetSingleton().DACDatabase();
}

void ExportDbTest::SetLanguage(const QString& aLanguage) {
    TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
}

std::vector<int64_t> ExportDbTest::IDs(const QString& aSQL) {
    std::vector<int64_t> ids;
    std::unique_ptr<TDACQuery> query = DB().OpenQuery(aSQL);
    for (; !query->Eof(); query->Next())
        ids.push_back(query->AsLargeInt(0));
    query->Close();
    return ids;
}

QByteArray ExportDbTest::ReadFile(const QString& aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ExportDbTest::WriteFile(const QString& aPath, const QByteArray& aData) {
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write ") + aPath);
    file.write(aData);
}

QStringList ExportDbTest::Files() const {
    return QDir(FTempDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
}
