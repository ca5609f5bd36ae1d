/*
 * Fills a new database through a row sink, either as a template or as a demo database. Both run
 * the schema script, then the reference rows and their corrections, and end with the statements
 * that compute the derived columns. The demo path also writes generated monitoring rows, and holds
 * foreign keys and indexes back until those rows are in. The sink decides what becomes of the
 * statements and rows, so the order of calls here is the order of the content.
 */
#include "DatabaseContent.h"

#include "Format.h"
#include "ScriptFile.h"
#include "TReferenceData.h"

#include <QDir>
#include <QRegularExpression>

TResourcePaths TResourcePaths::InFolder(const QString& aResources) {
    const QDir folder(aResources);
    // The values are matched to the members by position: schema, corrections, reference folder,
    // outline. Swapping two of them still compiles, since all four are strings.
    return {folder.filePath(QStringLiteral("database/Freatica_schema_12.sql")),
            folder.filePath(QStringLiteral("database/Freatica_data_12.sql")),
            folder.filePath(QStringLiteral("database/reference")),
            folder.filePath(QStringLiteral("map/Nederland_RD_freatica.txt"))};
}

TResourcePaths TResourcePaths::BesideProgram(const QString& aProgramFolder) {
    const QDir folder(aProgramFolder);
    const QString reference = folder.filePath(QStringLiteral("Database/Reference"));
    return {reference + QStringLiteral("/Freatica_schema_12.sql"),
            reference + QStringLiteral("/Freatica_data_12.sql"), reference,
            folder.filePath(QStringLiteral("Nederland_RD_freatica.txt"))};
}

const QList<std::pair<QString, QString>>& IDTables() {
    static const QList<std::pair<QString, QString>> tables = {
        {QStringLiteral("PUTEIGENAAR"), QStringLiteral("PUTEIGENAARID")},
        {QStringLiteral("LAB"), QStringLiteral("LABID")},
        {QStringLiteral("MEETRONDE"), QStringLiteral("MEETRONDEID")},
        {QStringLiteral("STOF"), QStringLiteral("STOFID")},
        {QStringLiteral("STOFRELATIE"), QStringLiteral("STOFRELATIEID")},
        {QStringLiteral("MEETNET"), QStringLiteral("MEETNETID")},
        {QStringLiteral("PUT"), QStringLiteral("PUTID")},
        {QStringLiteral("PUTXMEETNET"), QStringLiteral("PUTXMEETNETID")},
        {QStringLiteral("BUIS"), QStringLiteral("BUISID")},
        {QStringLiteral("MONSTER"), QStringLiteral("MONSTERID")},
        {QStringLiteral("MONSTERXMONSTERPARAMETER"), QStringLiteral("MONSTERXMONSTERPARAMETERID")},
        {QStringLiteral("ANALYSE"), QStringLiteral("ANALYSEID")},
        {QStringLiteral("MEETWAARDE"), QStringLiteral("MEETWAARDEID")},
    };
    return tables;
}

QStringList DerivedColumnStatements() {
    QStringList statements;
    // One count for STOF is followed by one HIGHESTID update per entry of IDTables, 14 statements
    // in all. They read the rows present when they run, so they belong after the last insert.
    statements.append(QStringLiteral("UPDATE STOF SET AANTALMEETWAARDEN=(SELECT COUNT(*) FROM MEETWAARDE "
                                     "WHERE MEETWAARDE.STOFID=STOF.STOFID)"));
    for (const auto& [table, idColumn] : IDTables()) {
        // COALESCE covers the empty table, where MAX gives null. The UPDATE changes an existing
        // SYSTABLES row and adds none.
        statements.append(Format("UPDATE SYSTABLES SET HIGHESTID=(SELECT COALESCE(MAX(%s), -1) FROM %s) "
                                 "WHERE TABLENAME='%s'",
                                 {idColumn, table, table}));
    }
    return statements;
}

namespace {

void RunStatements(TRowSink& aSink, const QStringList& aStatements) {
    for (const QString& statement : aStatements)
        aSink.ExecuteStatement(statement);
}

// Foreign keys and secondary indexes of the schema script. A bulk load runs them after the rows are in:
// the engine then builds each index in one sorted pass instead of row by row, and still checks every key.
bool IsDeferrable(const QString& aStatement) {
    // Table and constraint names must be single words without spaces. Primary keys, unique
    // constraints and CREATE UNIQUE INDEX do not match, so they run at once with the tables.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(ALTER\\s+TABLE\\s+\\S+\\s+ADD\\s+CONSTRAINT\\s+\\S+\\s+FOREIGN\\s+KEY|"
                       "CREATE\\s+INDEX)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(aStatement).hasMatch();
}

// Runs the schema script, keeping back its deferrable statements when aDeferred is given.
void WriteSchema(TRowSink& aSink, const TResourcePaths& aPaths, QStringList* aDeferred) {
    for (const QString& statement : ReadUpdateScript(aPaths.FSchemaScript)) {
        // With a null aDeferred, as for the template, each statement runs in script order.
        if (aDeferred && IsDeferrable(statement))
            aDeferred->append(statement);
        else
            aSink.ExecuteStatement(statement);
    }
}

void WriteReferenceData(TRowSink& aSink, const TResourcePaths& aPaths) {
    // The corrections come second because they amend the reference rows just written.
    TReferenceData::Load(aPaths.FReferenceFolder).WriteTo(aSink);
    RunStatements(aSink, ReadUpdateScript(aPaths.FCorrections));
}

} // namespace

void WriteTemplateContent(TRowSink& aSink, const TResourcePaths& aPaths) {
    WriteSchema(aSink, aPaths, nullptr);
    WriteReferenceData(aSink, aPaths);
    RunStatements(aSink, DerivedColumnStatements());
}

void WriteDemoContent(TRowSink& aSink, const TResourcePaths& aPaths, const TDemoGenerator& aGenerator,
                      const TDemoProgress& aProgress) {
    QStringList deferred;
    WriteSchema(aSink, aPaths, &deferred);
    WriteReferenceData(aSink, aPaths);
    aGenerator.WriteTo(aSink, aProgress);
    if (aProgress)
        aProgress(QStringLiteral("keys"), 0, deferred.size());
    // The deferred statements keep their script order. Progress goes from 0 to the number of
    // statements, one step after each.
    for (qsizetype i = 0; i < deferred.size(); ++i) {
        aSink.ExecuteStatement(deferred[i]);
        if (aProgress)
            aProgress(QStringLiteral("keys"), i + 1, deferred.size());
    }
    RunStatements(aSink, DerivedColumnStatements());
}
