#pragma once

#include "TDemoGenerator.h"
#include "TRowSink.h"

#include <QString>
#include <QStringList>

// The files the builder reads, all below one resources folder (the repository's resources/).
struct TResourcePaths {
    QString FSchemaScript;    // database/Freatica_schema_12.sql
    QString FCorrections;     // database/Freatica_data_12.sql
    QString FReferenceFolder; // database/reference
    QString FOutline;         // map/Nederland_RD_freatica.txt

    static TResourcePaths InFolder(const QString& aResources);
    // The same files as a program folder holds them: Database/Reference/ and the country outline.
    static TResourcePaths BesideProgram(const QString& aProgramFolder);
};

// Tables whose IDs SYSTABLES hands out, with their ID columns.
const QList<std::pair<QString, QString>>& IDTables();

// Schema, reference data and content corrections: the content of a new template database.
void WriteTemplateContent(TRowSink& aSink, const TResourcePaths& aPaths);

// The template content plus the synthetic monitoring data of aGenerator.
void WriteDemoContent(TRowSink& aSink, const TResourcePaths& aPaths, const TDemoGenerator& aGenerator,
                      const TDemoProgress& aProgress = {});

// Statements that make the derived columns agree with the rows: the number of values per substance and
// the highest ID of every table in SYSTABLES (-1 for an empty table).
QStringList DerivedColumnStatements();
