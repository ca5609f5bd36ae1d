#pragma once

#include <QString>
#include <QStringList>

// aPath made absolute against the program folder, whatever the current folder.
QString ExpandRelativeToApplication(const QString& aPath);

// The folder for temporary files, ending in a path delimiter; determined once per run.
QString GetTmpDir();
// The first of aCandidates that exists and accepts a test file, ending in a path delimiter.
QString FirstUsableTmpDir(const QStringList& aCandidates);
// A new file name in GetTmpDir() built from the program name, "_Tmp_", a random ten-digit number and
// aExtension (with or without its dot; ".tmp" when empty). The file is not created.
QString GetTmpFilePath(const QString& aExtension = QString());
