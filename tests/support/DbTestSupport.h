#pragma once

#include "TDACDatabase.h"
#include "TestSupport.h"

#include <memory>

#include <QString>
#include <QStringList>

// A fresh temporary folder per test with helpers to make embedded Firebird files in it.
class DbTempDirTest : public TempDirTest {
protected:
    // Creates an empty database file (dialect 3, UTF8) in the temporary folder, runs aStatements in it
    // (each committed on its own) and returns its full path.
    QString CreateDatabase(const QString& aName, const QStringList& aStatements = {});
    // A connection to aPath as the program makes it (Y/N Booleans).
    static std::unique_ptr<TDACDatabase> ConnectDatabase(const QString& aPath,
                                                         TDACServerDBType aType = dtDBXFirebirdEmbedded);
};

// Runs aScript through isql-fb against aPath and returns its standard output; raises on a failure.
// The independent reader proves that a file the tests wrote is a sound database.
QString RunIsql(const QString& aPath, const QString& aScript);

// The credentials every test database is made with.
inline constexpr const char* TestDbUser = "SYSDBA";
inline constexpr const char* TestDbPassword = "masterkey";
