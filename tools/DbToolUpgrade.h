#pragma once

#include <QString>

// Opens aPath as the program does, letting its upgrade bring an older file to the current version
// without asking: message boxes are written to standard error and answered with OK, the upgrade log
// goes to standard output. True when the file is at the current version afterwards.
bool UpgradeDatabaseFile(const QString& aPath);
