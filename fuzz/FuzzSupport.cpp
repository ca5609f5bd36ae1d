/*
 * Writes the bytes of one run to a file in a temporary folder shared by all runs of the process,
 * replacing earlier contents.
 */
#include "FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

QString FuzzFile(const QByteArray& aContents, const char* aName) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(aName));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(aContents);
    return path;
}
