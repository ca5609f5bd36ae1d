#include "PathToRunningProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFileName() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists (tools, early start-up) the kernel still knows the program.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString PathToRunningProgram() {
    QString folder = QFileInfo(ProgramFileName()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString PathToRunningModule() {
    return PathToRunningProgram();
}

QString ModuleFileName() {
    return ProgramFileName();
}
