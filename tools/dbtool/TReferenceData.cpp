/*
 * Reads four CSV files of reference data and writes them out as database tables. Load keeps each
 * file as text fields and also parses the columns that the demo generator needs into typed lists.
 * WriteTo works from the text fields: a column list per table gives the kind of each column and
 * the CSV column that feeds it, and WriteTable turns every field into a value for the sink. A bad
 * number or date raises an Exception that names the file and the record.
 */
#include "TReferenceData.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "Format.h"

#include <QDate>
#include <QDir>

namespace {

// How a table column gets its value. Zero and Null take nothing from the CSV file, so such a
// column need not exist there; DateAsText reads the same notation as IsoDate but stores text.
enum class TColumnKind { Integer, Text, IsoDate, DateAsText, Zero, Null };

// One column of a table and where its value comes from in the CSV file.
struct TColumnSource {
    const char* FColumn;
    TColumnKind FKind;
    const char* FCsvColumn; // nullptr: the table column's own name
};

// Looks a column up by name, so the order of columns in the file is free. A missing column raises,
// so callers can index with the result without testing it.
int RequiredColumn(const TCsvTable& aTable, const QString& aName, const QString& aFile) {
    const int index = aTable.ColumnIndex(aName);
    if (index < 0)
        throw Exception(Format("%s: the column %s is missing", {aFile, aName}));
    return index;
}

// Spaces around the number are accepted, but an empty text raises; callers that allow an empty
// field test for it first.
int64_t ParseInteger(const QString& aText, const QString& aFile, int aRecord) {
    bool ok = false;
    const int64_t value = aText.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(Format("%s: record %d: \"%s\" is not an integer", {aFile, aRecord, aText}));
    return value;
}

// An impossible day such as 2023-02-30 is refused as well, because QDate reports it as invalid.
QDate ParseIsoDate(const QString& aText, const QString& aFile, int aRecord) {
    const QDate date = QDate::fromString(aText.trimmed(), Qt::ISODate);
    if (!date.isValid())
        throw Exception(Format("%s: record %d: \"%s\" is not a date (yyyy-mm-dd)", {aFile, aRecord, aText}));
    return date;
}

TDbValue ColumnValue(const TColumnSource& aSource, const QString& aField, const QString& aFile, int aRecord) {
    // Zero is settled before the test for an empty field: WriteTable passes an empty field for it,
    // which the next test would turn into null.
    if (aSource.FKind == TColumnKind::Zero)
        return TDbValue::Int(0);
    // An empty field becomes null for text as well as for numbers and dates. A field of only
    // spaces is not empty: text keeps it, while a number or date raises.
    if (aSource.FKind == TColumnKind::Null || aField.isEmpty())
        return TDbValue::Null();
    switch (aSource.FKind) {
    case TColumnKind::Integer:
        return TDbValue::Int(ParseInteger(aField, aFile, aRecord));
    case TColumnKind::IsoDate: {
        const QDate date = ParseIsoDate(aField, aFile, aRecord);
        return TDbValue::Stamp(EncodeDate(date.year(), date.month(), date.day()));
    }
    case TColumnKind::DateAsText:
        // The field 2024-03-05 becomes the text 05-03-2024 here, and a timestamp under IsoDate.
        return TDbValue::Text(ParseIsoDate(aField, aFile, aRecord).toString(QStringLiteral("dd-MM-yyyy")));
    default:
        return TDbValue::Text(aField);
    }
}

// Finds all source columns before BeginTable, so a missing one raises while no table is open in
// the sink.
void WriteTable(TRowSink& aSink, const QString& aTableName, const TCsvTable& aCsv, const QString& aFile,
                std::initializer_list<TColumnSource> aColumns) {
    QStringList columns;
    std::vector<int> csvIndex;
    for (const TColumnSource& source : aColumns) {
        columns.append(QString::fromLatin1(source.FColumn));
        const bool fromFile = source.FKind != TColumnKind::Zero && source.FKind != TColumnKind::Null;
        // The index -1 marks a column without a source in the file; the row loop passes an empty
        // field for it.
        csvIndex.push_back(fromFile ? RequiredColumn(aCsv,
                                                     QString::fromLatin1(source.FCsvColumn ? source.FCsvColumn
                                                                                           : source.FColumn),
                                                     aFile)
                                    : -1);
    }
    aSink.BeginTable(aTableName, columns);
    // One buffer serves all rows, so a sink has to use or copy the values before AddRow returns.
    std::vector<TDbValue> values(columns.size());
    // The header counts as record 1, so an error in the first data row is reported as record 2.
    int record = 1;
    for (const QStringList& row : aCsv.FRows) {
        ++record;
        size_t i = 0;
        for (const TColumnSource& source : aColumns) {
            const QString field = csvIndex[i] >= 0 ? row[csvIndex[i]] : QString();
            values[i] = ColumnValue(source, field, aFile, record);
            ++i;
        }
        aSink.AddRow(values);
    }
    aSink.EndTable();
}

} // namespace

// Only the columns parsed here are checked while loading. The other columns, and all those of
// productgroep.csv, are looked up when WriteTo runs, so a missing one shows up only then.
TReferenceData TReferenceData::Load(const QString& aFolder) {
    const QDir folder(aFolder);
    TReferenceData data;
    data.FProductGroep = ReadCsvFile(folder.filePath(QStringLiteral("productgroep.csv")));
    data.FStof = ReadCsvFile(folder.filePath(QStringLiteral("stof.csv")));
    data.FStofRelatie = ReadCsvFile(folder.filePath(QStringLiteral("stofrelatie.csv")));
    data.FMeetnet = ReadCsvFile(folder.filePath(QStringLiteral("meetnet.csv")));

    const QString stofFile = QStringLiteral("stof.csv");
    const int id = RequiredColumn(data.FStof, QStringLiteral("STOFID"), stofFile);
    const int naam = RequiredColumn(data.FStof, QStringLiteral("NAAMNL"), stofFile);
    const int groep = RequiredColumn(data.FStof, QStringLiteral("PRODUCTGROEPCODE"), stofFile);
    const int eind = RequiredColumn(data.FStof, QStringLiteral("TOELATINGEINDDATUM2"), stofFile);
    const int gewas = RequiredColumn(data.FStof, QStringLiteral("TOELATINGGEWASBESCHERMING"), stofFile);
    const int biocide = RequiredColumn(data.FStof, QStringLiteral("TOELATINGBIOCIDE"), stofFile);
    int record = 1;
    for (const QStringList& row : data.FStof.FRows) {
        ++record;
        TStofInfo info;
        info.FStofID = ParseInteger(row[id], stofFile, record);
        info.FNaamNL = row[naam];
        info.FProductGroepCode = row[groep].trimmed();
        // An end date of 2013-06-30 gives 2013; an empty field gives 0.
        info.FEindJaar = row[eind].isEmpty() ? 0 : ParseIsoDate(row[eind], stofFile, record).year();
        // Only an exact capital Y counts as yes; any other content, an empty field included, reads
        // as false.
        info.FGewasbescherming = row[gewas] == QLatin1String("Y");
        info.FBiocide = row[biocide] == QLatin1String("Y");
        data.FStoffen.push_back(info);
    }

    const QString relatieFile = QStringLiteral("stofrelatie.csv");
    const int relID = RequiredColumn(data.FStofRelatie, QStringLiteral("STOFRELATIEID"), relatieFile);
    const int relIn = RequiredColumn(data.FStofRelatie, QStringLiteral("STOFIDIN"), relatieFile);
    const int relOut = RequiredColumn(data.FStofRelatie, QStringLiteral("STOFIDOUT"), relatieFile);
    const int relCode = RequiredColumn(data.FStofRelatie, QStringLiteral("STOFRELATIETYPECODE"), relatieFile);
    record = 1;
    for (const QStringList& row : data.FStofRelatie.FRows) {
        ++record;
        // The values follow the order of the members in TStofRelatieInfo. The three IDs share one
        // type, so the compiler would not notice two of them swapped.
        data.FRelaties.push_back({ParseInteger(row[relID], relatieFile, record),
                                  ParseInteger(row[relIn], relatieFile, record),
                                  ParseInteger(row[relOut], relatieFile, record), row[relCode]});
    }

    const QString meetnetFile = QStringLiteral("meetnet.csv");
    const int netID = RequiredColumn(data.FMeetnet, QStringLiteral("MEETNETID"), meetnetFile);
    const int netCode = RequiredColumn(data.FMeetnet, QStringLiteral("MEETNETCODE"), meetnetFile);
    const int netParent = RequiredColumn(data.FMeetnet, QStringLiteral("HOORTBIJID"), meetnetFile);
    record = 1;
    for (const QStringList& row : data.FMeetnet.FRows) {
        ++record;
        // An empty HOORTBIJID means a network without a parent. It becomes -1 in this list, while
        // WriteTo stores null for the same field.
        data.FMeetnetten.push_back(
            {ParseInteger(row[netID], meetnetFile, record), row[netCode],
             row[netParent].isEmpty() ? -1 : ParseInteger(row[netParent], meetnetFile, record)});
    }
    return data;
}

// PRODUCTGROEP goes before STOF, which holds its codes, and STOF before STOFRELATIE, whose rows
// hold two substance IDs. The third item of a column entry names the CSV column; nullptr means
// that it has the same name as the table column.
void TReferenceData::WriteTo(TRowSink& aSink) const {
    using K = TColumnKind;
    WriteTable(aSink, QStringLiteral("PRODUCTGROEP"), FProductGroep, QStringLiteral("productgroep.csv"),
               {{"PRODUCTGROEPCODE", K::Text, nullptr},
                {"OMSCHRIJVINGNL", K::Text, nullptr},
                {"OMSCHRIJVINGUK", K::Text, nullptr}});
    // Each authorisation date in the file fills two columns, one as text and one as a timestamp.
    // Both read the same CSV field, so the two cannot disagree.
    WriteTable(aSink, QStringLiteral("STOF"), FStof, QStringLiteral("stof.csv"),
               {{"STOFID", K::Integer, nullptr},
                {"NAAMNL", K::Text, nullptr},
                {"NAAMUK", K::Text, nullptr},
                {"CASNR", K::Text, nullptr},
                {"AQUOCODE", K::Null, nullptr},
                {"TOELATINGBEGINDATUM", K::DateAsText, "TOELATINGBEGINDATUM2"},
                {"TOELATINGEINDDATUM", K::DateAsText, "TOELATINGEINDDATUM2"},
                {"TOELATINGBEGINDATUM2", K::IsoDate, nullptr},
                {"TOELATINGEINDDATUM2", K::IsoDate, nullptr},
                {"TOELATINGLANDBGEBRUIK", K::Null, nullptr},
                {"TOELATINGNIETLANDBGEBRUIK", K::Null, nullptr},
                {"TOELATINGGEWASBESCHERMING", K::Text, nullptr},
                {"TOELATINGBIOCIDE", K::Text, nullptr},
                {"OPMERKINGNL", K::Text, nullptr},
                {"OPMERKINGUK", K::Text, nullptr},
                {"AANTALMEETWAARDEN", K::Zero, nullptr},
                {"PRODUCTGROEPCODE", K::Text, nullptr}});
    WriteTable(aSink, QStringLiteral("STOFRELATIE"), FStofRelatie, QStringLiteral("stofrelatie.csv"),
               {{"STOFRELATIEID", K::Integer, nullptr},
                {"STOFIDIN", K::Integer, nullptr},
                {"STOFIDOUT", K::Integer, nullptr},
                {"STOFRELATIETYPECODE", K::Text, nullptr}});
    // The group rows come first in the file, so the network's reference to its group resolves.
    WriteTable(aSink, QStringLiteral("MEETNET"), FMeetnet, QStringLiteral("meetnet.csv"),
               {{"MEETNETID", K::Integer, nullptr},
                {"NAAM", K::Text, nullptr},
                {"MEETNETCODE", K::Text, nullptr},
                {"HOORTBIJID", K::Integer, nullptr}});
}
