#pragma once

#include "DbTestSupport.h"
#include "TDACDatabase.h"

#include <QString>

#include <memory>

// A fresh copy of the template database (or of a small demo database) per test, connected, with the
// definitions singletons created. The originals are built once per test run.
class SchemaDbTest : public DbTempDirTest {
public:
    // Demo size: small enough to build in seconds, large enough for several substances and networks.
    static constexpr int64_t DemoValues = 3000;

protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the template (or the demo) into the test's folder and connects to the copy.
    TDACDatabase& OpenTemplate();
    TDACDatabase& OpenDemo();
    TDACDatabase& DB() { return *FDB; }
    const QString& DBPath() const { return FPath; }

    // The number the query's first column gives.
    int64_t CountOf(const QString& aSQL);

private:
    TDACDatabase& OpenCopy(const QString& aOriginal);

    std::unique_ptr<TDACDatabase> FDB;
    QString FPath;
};

// The language manager on the program's own language file, for the tests of texts in both languages.
class LanguagesGuard {
public:
    // aFile: a language file other than the program's own.
    explicit LanguagesGuard(const QString& aLanguage, const QString& aFile = QString());
    ~LanguagesGuard();
};
