#pragma once

#include <QStringList>

// Files at the older schema versions 2 to 11: a version-12 database is turned back, version by
// version, into the schema, reference content and data version that the older version held, so that
// the program's upgrade steps bring it to the template again.
inline constexpr int OldestOldVersion = 2;
inline constexpr int NewestOldVersion = 11;

bool IsOldVersion(int aVersion);

// The statements, in order, that take a version-12 database to aVersion; aVersion outside 2..11 raises.
QStringList OldVersionStatements(int aVersion);
