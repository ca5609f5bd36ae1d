#include "DbFileTestSupport.h"

#include "DatabaseContent.h"
#include "Exception.h"
#include "TFirebirdSink.h"
#include "TLanguagesManager.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir& OriginalsFolder() {
    static QTemporaryDir folder;
    return folder;
}

} // namespace

const QString& TemplateDatabase() {
    static const QString path = [] {
        const QString file = OriginalsFolder().filePath(QStringLiteral("template.fdb"));
        const TResourcePaths paths = TResourcePaths::InFolder(SourceDir() + QStringLiteral("/resources"));
        BuildDatabaseFile(file, true, [&](TFirebirdSink& aSink) { WriteTemplateContent(aSink, paths); });
        return file;
    }();
    return path;
}

QString CopyDatabase(const QString& aOriginal, const QString& aTarget) {
    QFile::remove(aTarget);
    if (!QFile::copy(aOriginal, aTarget))
        throw Exception(QStringLiteral("Cannot copy the test database to ") + aTarget);
    QFile::setPermissions(aTarget, QFile::ReadOwner | QFile::WriteOwner);
    return aTarget;
}

LanguagesGuard::LanguagesGuard(const QString& aLanguage) {
    TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\DbFile"),
                                       SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
    TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
}

LanguagesGuard::~LanguagesGuard() {
    TLanguagesManager::DestroySingleton();
}
