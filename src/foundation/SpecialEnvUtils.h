#pragma once

#include <QString>

// The value of an environment variable of this process; the name itself when it is not set.
QString GetEnvVariable(const QString& aName);
void SetEnvVariable(const QString& aName, const QString& aValue);
void ClearEnvVariable(const QString& aName);
