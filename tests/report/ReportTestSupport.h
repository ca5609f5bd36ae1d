#pragma once

#include "DbTestSupport.h"
#include "TDACDatabase.h"
#include "TReportRegistration.h"

#include <QString>
#include <QStringList>

#include <memory>

// A fresh copy of the template database per test with the hand-made fixture of tests/report loaded,
// connected, with the entity definitions, the cached product groups and the language texts of the
// program in aLanguage.
class ReportDbTest : public DbTempDirTest {
public:
    static constexpr int64_t StofID = 90001;

protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a copy of the template with the fixture (aWithFixture) and then aStatements run in it.
    TDACDatabase& OpenFixture(const QStringList& aStatements = {}, bool aWithFixture = true);
    // Opens a copy of a small demo database (several networks per well).
    TDACDatabase& OpenDemo();
    TDACDatabase& DB() { return *FDB; }
    const QString& DBPath() const { return FPath; }
    void SetLanguage(const QString& aLanguage);

private:
    TDACDatabase& OpenCopy(const QString& aOriginal, const QStringList& aStatements);

    // The database of the connection commands, which the version text and the relation look-ups use.
    TDACDatabase* FDB = nullptr;
    QString FPath;
};

// The statements of an SQL file with one statement per line ending in ";" ("--" lines are comments).
QStringList ReadSqlStatements(const QString& aPath);

// Each cell as "<ref>\t<kind>\t<bold>\t<value>", kind s (text) or n (number), bold b or -, numbers in
// their shortest general form; the form the workbook read-back script prints.
QStringList SheetDump(const TReportSheet& aSheet);
