/*
 * Composes the texts for bulk loading into three engines: Firebird through a fixed-width external
 * table, Oracle through SQL*Loader, and PostgreSQL through a CSV file and psql. The functions
 * return statements, settings and data lines and write no files themselves. Within one load the
 * same aValues order, and for Firebird the same widths, must go to each function, since data is
 * matched to columns by position.
 */
#include "DACBulkFiles.h"

#include "Exception.h"
#include "Format.h"
#include "SpecialPathUtils.h"
#include "SpecialStrUtils.h"

namespace {

// Shared by the table definition and the data line, which must agree on it to the byte.
constexpr int32_t IDBulkWidth = 11;

// The engine reads the external file byte by byte, so a text with multi-byte characters takes fewer
// blanks. A value wider than its field would shift every later field of the line, so it is refused.
QByteArray FixedWidthField(const QString& aText, int32_t aWidth, const QString& aFieldName) {
    // The width counts bytes, not characters: "é" takes two, so in a field of 5 it gets three
    // blanks in front.
    const QByteArray bytes = aText.toUtf8();
    if (bytes.size() > aWidth)
        throw Exception(Format("%s.%s: Value \"%s\" of %s does not fit in %d bytes",
                               {TDACSaver::ClassName, "AppendToFireBirdBulk", aText, aFieldName, aWidth}));
    return QByteArray(aWidth - bytes.size(), ' ') + bytes;
}

} // namespace

QString FireBirdBulkLoadConfig() {
    // The engine then opens external files only below the temporary folder, so the bulk file has
    // to be placed there.
    return QStringLiteral("ExternalFileAccess = Restrict ") + GetTmpDir();
}

QString FireBirdExternalTableName(const QString& aTableName, const QString& aGuidPlain) {
    // The cut keeps the name within a 31-character identifier limit and falls on the end of the
    // guid: MEETWAARDE and the underscore leave 20 characters of it.
    return Format("%s_%s", {aTableName, aGuidPlain}).left(31);
}

// aWidths runs parallel to aValues and needs an entry for each. With widths 10 and 20 a record is
// 11 + 10 + 20 + 2 = 43 bytes.
QString FireBirdDefinitionStatement(const QString& aExternalTable, const QString& aBulkFilePath,
                                    const QString& aIDName, std::span<const _TFieldValue> aValues,
                                    std::span<const int32_t> aWidths) {
    // "character set none" on every column: the file holds single-byte blanks and UTF-8 bytes, and in
    // a UTF8 database a column without it would take four bytes per character.
    QString definition = Format("create table %s external %s (", {aExternalTable, QuotedStr(aBulkFilePath)});
    definition += Format("%s char(%d) character set none", {aIDName, IDBulkWidth});
    for (size_t i = 0; i < aValues.size(); ++i)
        definition += Format(",%s char(%d) character set none", {aValues[i].Name, aWidths[i]});
    // EOL takes up the two bytes of the line end, which FireBirdBulkLine does not add; with a line
    // end of another length, the records after the first would shift.
    return definition + QStringLiteral(",EOL char(2) character set none)");
}

// Both column lists grow in the same loop, so they stay paired by position. EOL is left out of the
// select.
QString FireBirdLoadStatement(const QString& aTableName, const QString& aExternalTable,
                              const QString& aIDName, std::span<const _TFieldValue> aValues) {
    QString load = Format("insert into %s (", {aTableName}) + aIDName;
    QString select = QStringLiteral(") select ") + aIDName;
    for (const _TFieldValue& value : aValues) {
        load += Format(",%s", {value.Name});
        // The padding blanks are not part of a text.
        select += value.FieldType == ftString ? Format(",TRIM(LEADING FROM %s)", {value.Name})
                                              : Format(",%s", {value.Name});
    }
    return load + select + Format(" from %s", {aExternalTable});
}

QByteArray FireBirdBulkLine(const QString& aIDValue, std::span<const _TFieldValue> aValues,
                            std::span<const int32_t> aWidths) {
    QByteArray line = FixedWidthField(aIDValue, IDBulkWidth, QStringLiteral("ID"));
    for (size_t i = 0; i < aValues.size(); ++i)
        line += FixedWidthField(aValues[i].ValueBulk, aWidths[i], aValues[i].Name);
    return line;
}

// APPEND keeps the rows already in the table. INFILE * names no data file; the DATA parameter of
// OracleParameterLine supplies it.
QStringList OracleControlFile(const QString& aTableName, const QString& aIDName,
                              std::span<const _TFieldValue> aValues) {
    QStringList control = {QStringLiteral("-- SQL*Loader control file"),
                           QStringLiteral("LOAD DATA"),
                           QStringLiteral("INFILE *"),
                           QStringLiteral("APPEND"),
                           Format("INTO TABLE %s", {aTableName}),
                           Format("FIELDS TERMINATED BY %s ENCLOSED BY %s", {"','", "'\"'"}),
                           QStringLiteral("("),
                           aIDName};
    for (const _TFieldValue& value : aValues) {
        // Without a length SQL*Loader takes at most 255 characters for a text field. Dates are
        // expected as 14 digits, such as 20240102030405.
        if (value.FieldType == ftString)
            control << QLatin1Char(',') + Format("%s char(4000)", {value.Name});
        else if (value.FieldType == ftDateTime)
            control << QLatin1Char(',') + value.Name + QStringLiteral(" DATE ") +
                           DoubleQuotedStr(QStringLiteral("yyyymmddhh24miss"));
        else
            control << QLatin1Char(',') + value.Name;
    }
    control << QStringLiteral(")");
    return control;
}

QString OracleParameterLine(const QString& aUserName, const QString& aPassword, const QString& aDBPath,
                            const QString& aControlPath, const QString& aDataPath, const QString& aLogPath,
                            const QString& aBadPath) {
    // ERRORS=0 ends the load at the first rejected row. A batch is bounded by ROWS or BINDSIZE,
    // whichever is reached first.
    return Format("USERID=%s/%s@%s CONTROL=%s DATA=%s LOG=%s BAD=%s ROWS=100000 BINDSIZE=100000000 "
                  "READSIZE=100000000 ERRORS=0",
                  {aUserName, aPassword, aDBPath, QuotedStr(aControlPath), QuotedStr(aDataPath),
                   QuotedStr(aLogPath), QuotedStr(aBadPath)});
}

// Only the id is quoted here. The control file demands double quotes around each field, so
// ValueBulk must already contain them.
QString OracleDataLine(const QString& aIDValue, std::span<const _TFieldValue> aValues) {
    QString line = DoubleQuotedStr(aIDValue);
    for (const _TFieldValue& value : aValues)
        line += QLatin1Char(',') + value.ValueBulk;
    return line;
}

// The csv header option of \copy skips this line without matching names, so the columns must
// follow the order of the table.
QString PostgresHeaderLine(const QString& aIDName, std::span<const _TFieldValue> aValues) {
    QString header = aIDName;
    for (const _TFieldValue& value : aValues)
        header += QLatin1Char(',') + value.Name;
    return header;
}

// Values go in unchanged: ValueBulk must already have its single quotes where needed, and an
// unquoted NULL for a null, as the \copy options expect.
QString PostgresDataLine(const QString& aIDValue, std::span<const _TFieldValue> aValues) {
    QString line = aIDValue;
    for (const _TFieldValue& value : aValues)
        line += QLatin1Char(',') + value.ValueBulk;
    return line;
}

QStringList PostgresBatchFile(const QString& aHost, const QString& aDatabase, const QString& aUserName,
                              const QString& aPsqlPath, const QString& aStatementFile,
                              const QString& aErrorFile) {
    // Format turns each %% into one %, leaving %server% and the like for the batch interpreter to
    // fill from the set lines above.
    return {Format("set server=%s", {aHost}), Format("set database=%s", {aDatabase}),
            Format("set port=%d", {PostgresPort}), Format("set username=%s", {aUserName}),
            DoubleQuotedStr(aPsqlPath) +
                Format(" -h %%server%% -d %%database%% -U %%username%% -p %%port%% -f %s 2>%s",
                       {aStatementFile, aErrorFile})};
}

// The condition 1=0 copies the columns without rows, giving a work table in the target's column
// order, which the insert by position relies on. A copy is all or nothing, so a bad line leaves
// the work table empty and the insert adds no rows. The literal '''' is one single quote.
QStringList PostgresStatements(const QString& aTableName, const QString& aGuidPlain,
                               const QString& aBulkFilePath) {
    return {Format("create table %s_%s as select * from %s where 1=0;", {aTableName, aGuidPlain, aTableName}),
            Format("\\copy %s_%s from %s with csv header quote as %s null as %s;",
                   {aTableName, aGuidPlain, aBulkFilePath, "''''", "'NULL'"}),
            Format("insert into %s select * from %s_%s;", {aTableName, aTableName, aGuidPlain}),
            Format("drop table %s_%s;", {aTableName, aGuidPlain})};
}
