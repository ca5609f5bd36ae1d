/*
 * Turns comma-separated text into a header and rows of equal width. ReadCsvFile decodes the file
 * and hands the text to ParseCsvText, which has SplitRecords cut it into records, takes the first
 * as the header and holds the others to its width.
 */
#include "CsvFile.h"

#include "Exception.h"
#include "Format.h"

#include <QFile>

namespace {

// Splits the text into records of fields; quoted fields may hold commas, quotes and line breaks.
std::vector<QStringList> SplitRecords(const QString& aText, const QString& aSourceName) {
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    // Tells an empty field from one that has begun. A quote opens a quoted field at the start
    // only; in a"b it is kept as a plain character.
    bool fieldStarted = false;
    int line = 1;
    const auto endField = [&] {
        fields.append(field);
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(fields);
        fields.clear();
    };
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes stands for one quote, so "a""b" gives a"b; a
                // single one closes the field.
                if (i + 1 < aText.size() && aText[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field.append(c);
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CR followed by LF is taken as one line end, otherwise it would add an empty record.
            if (c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n')
                ++i;
            ++line;
            endRecord();
        } else {
            field.append(c);
            fieldStarted = true;
        }
    }
    if (quoted)
        throw Exception(Format("%s: unterminated quoted field at line %d", {aSourceName, line}));
    // Closes a last record without a line end; after "a," it still adds the empty second field.
    if (fieldStarted || !fields.isEmpty())
        endRecord();
    return records;
}

} // namespace

TCsvTable ParseCsvText(const QString& aText, const QString& aSourceName) {
    std::vector<QStringList> records = SplitRecords(aText, aSourceName);
    if (records.empty())
        throw Exception(Format("%s: the file has no header line", {aSourceName}));
    TCsvTable table;
    table.FHeader = records.front();
    for (size_t i = 1; i < records.size(); ++i) {
        // An empty line is a record with one empty field, so it fails here unless the header has
        // one column. The number reported counts records with the header as 1.
        if (records[i].size() != table.FHeader.size())
            throw Exception(Format("%s: record %d has %d fields, the header has %d",
                                   {aSourceName, static_cast<int>(i + 1), static_cast<int>(records[i].size()),
                                    static_cast<int>(table.FHeader.size())}));
        table.FRows.push_back(std::move(records[i]));
    }
    return table;
}

TCsvTable ReadCsvFile(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(Format("Cannot read \"%s\": %s", {aPath, file.errorString()}));
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in place would become part of the first column name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return ParseCsvText(text, aPath);
}
