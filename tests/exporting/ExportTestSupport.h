#pragma once

#include "DbTestSupport.h"
#include "TDACDatabase.h"

#include <QString>

#include <cstdint>
#include <vector>

// The template database, built once per test run; tests work on copies of it.
const QString& ExportTemplateDatabase();

// The statements of a small hand-made data set on the template's networks and substances (see there).
const QStringList& HandMadeData();

// A database open through the connection commands' singleton, with the singletons an export needs:
// version information, languages (on the program's language file), record-set definitions and the
// cached substances.
class ExportDbTest : public DbTempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the template to aName and opens it.
    TDACDatabase& OpenTemplateCopy(const QString& aName = QStringLiteral("export.fdb"),
                                   TDACServerDBType aType = dtDBXFirebirdEmbedded);
    TDACDatabase& OpenDatabase(const QString& aPath, TDACServerDBType aType = dtDBXFirebirdEmbedded);
    void CloseDatabase();
    TDACDatabase& DB();
    void SetLanguage(const QString& aLanguage);
    std::vector<int64_t> IDs(const QString& aSQL);
    // The contents of a file.
    static QByteArray ReadFile(const QString& aPath);
    static void WriteFile(const QString& aPath, const QByteArray& aData);
    // The files in the temporary folder (hidden ones included).
    QStringList Files() const;

private:
    bool FOpen = false;
};
