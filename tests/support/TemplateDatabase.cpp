/*
 * Builds a database file from the source tree's resources on first use, then returns the same
 * path.
 */
#include "TemplateDatabase.h"

#include "TFirebirdSink.h"
#include "TestSupport.h"

#include <QTemporaryDir>

TResourcePaths SourceResources() {
    return TResourcePaths::InFolder(SourceDir() + QStringLiteral("/resources"));
}

const QString& TemplateDatabase() {
    static QTemporaryDir folder;
    // The initializer runs once, even with concurrent callers; if the build throws, the next call
    // runs it again.
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("template.fdb"));
        const TResourcePaths paths = SourceResources();
        BuildDatabaseFile(file, true, [&](TFirebirdSink& aSink) { WriteTemplateContent(aSink, paths); });
        return file;
    }();
    return path;
}
