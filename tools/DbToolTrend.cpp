/*
 * Tests the tubes of one well, or of all wells with a substance, for a trend and writes a row per
 * tube as CSV or JSON. Each row is first made as a list of strings in the order of cColumns, and
 * both writers work from those strings, so the two formats carry the same figures. The single
 * command and the batch job share the parser and TrendOutput. A column that is added or moved must
 * change in cColumns and in Fields alike; the CSV header and the JSON keys follow from cColumns.
 */
#include "DbToolTrend.h"

#include "DbToolBatch.h"
#include "DbToolSession.h"
#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"
#include "TDACAnalysisDataSource.h"
#include "TTubeTrends.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace {

// The optionals tell an ID that was not given from an ID of 0. After ParseTrend exactly one of
// FPutID and FAll is set, and TrendOutput depends on that.
struct TTrendLine {
    QString FDatabase;
    std::optional<int64_t> FStofID;
    std::optional<int64_t> FPutID;
    bool FAll = false;
    bool FSeasonal = false;
    bool FJson = false;
    QString FLanguage;
    QString FResources;
};

// Any other word raises, so a result of false means "csv" and nothing else.
bool IsJsonFormat(const QString& aFormat) {
    if (aFormat != QLatin1String("csv") && aFormat != QLatin1String("json"))
        throw Exception(QStringLiteral("--format needs csv or json"));
    return aFormat == QLatin1String("json");
}

// aBatch: the options of the batch form, without positional arguments, --stof and --format.
TTrendLine ParseTrend(const QStringList& aArguments, const QString& aDefaultResources, bool aBatch) {
    TTrendLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        // Bound before OptionValue moves i onto the value, so the messages below still name the
        // option. The loop's own increment then steps past the value.
        const QString& argument = aArguments[i];
        if (argument == QLatin1String("--stof")) {
            line.FStofID = WholeNumber(argument, OptionValue(aArguments, i));
        } else if (argument == QLatin1String("--put")) {
            line.FPutID = WholeNumber(argument, OptionValue(aArguments, i));
        } else if (argument == QLatin1String("--all")) {
            line.FAll = true;
        } else if (argument == QLatin1String("--seasonal")) {
            line.FSeasonal = true;
        } else if (argument == QLatin1String("--format")) {
            line.FJson = IsJsonFormat(OptionValue(aArguments, i));
        } else if (argument == QLatin1String("--language")) {
            line.FLanguage = OptionValue(aArguments, i);
            if (line.FLanguage != QLatin1String("nl") && line.FLanguage != QLatin1String("en"))
                throw Exception(QStringLiteral("--language needs nl or en"));
        } else if (argument == QLatin1String("--resources")) {
            line.FResources = OptionValue(aArguments, i);
        } else if (argument == QLatin1String("--user")) {
            // Kept by the session class, not in the line, so it must be set before a session is
            // constructed.
            TDbToolSession::SetServerUser(OptionValue(aArguments, i));
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Only a double dash marks an option; a word such as "-x" is collected as a positional
            // argument.
            throw Exception(Format("Unknown option %s", {argument}));
        } else {
            positional.append(argument);
        }
    }
    if (!aBatch) {
        if (positional.size() != 1)
            throw Exception(QStringLiteral("trend needs a database"));
        line.FDatabase = positional[0];
        if (!line.FStofID)
            throw Exception(QStringLiteral("trend needs --stof ID"));
    }
    // Equal means both or neither: --all with --put 5 compares true with true and raises, and so
    // does leaving out both.
    if (line.FAll == line.FPutID.has_value())
        throw Exception(QStringLiteral("trend needs either --put ID or --all"));
    return line;
}

// Positions matter: Fields fills them in this order, JsonText takes its keys by index, and
// TrendOutput expects "put" first and "note" last.
const char* const cColumns[] = {"put",   "tube",  "depth", "n", "detects",        "censored",
                                "S",     "var_S", "tau",   "p", "slope_per_year", "intercept",
                                "first", "last",  "note"};

// The figures of a tube in the order of cColumns; empty where the tube has none.
QStringList Fields(const TTubeTrend& aTube) {
    const TTrendResult& trend = aTube.Trend;
    // Without a valid trend the six test figures stay empty, while the counts are still reported.
    const auto number = [&](double aValue) { return trend.Valid() ? Format("%g", {aValue}) : QString(); };
    QString note = TrendShortageText(trend.Shortage);
    const QString undated = TTubeTrends::UndatedText(aTube.Undated);
    // Both reasons can apply to one tube: "a" and "b" become "a; b", and one alone stands without
    // a separator.
    if (!undated.isEmpty())
        note = note.isEmpty() ? undated : note + QStringLiteral("; ") + undated;
    // The first and last dates are taken from the two ends of Results, which must therefore be in
    // date order. A tube without results leaves both empty, as front() and back() need at least
    // one element.
    return {QString::number(aTube.PutID),
            QString::number(aTube.BuisNr),
            TTubeTrends::DepthText(aTube),
            QString::number(trend.N),
            QString::number(trend.Detects),
            QString::number(trend.Censored),
            number(trend.S),
            number(trend.VarS),
            number(trend.Tau),
            number(trend.P),
            number(trend.Slope),
            number(trend.Intercept),
            aTube.Results.empty() ? QString() : aTube.Results.front().Date.toString(Qt::ISODate),
            aTube.Results.empty() ? QString() : aTube.Results.back().Date.toString(Qt::ISODate),
            note};
}

// The batch job's completeness test uses the same function as the writer, so the two cannot drift
// apart.
QString CsvHeader() {
    QStringList header;
    for (const char* column : cColumns)
        header << QString::fromLatin1(column);
    return header.join(QLatin1Char(','));
}

// Without rows the result is the header line alone, which is still a well-formed table.
QString CsvText(const std::vector<QStringList>& aRows) {
    QString text = CsvHeader() + QLatin1Char('\n');
    for (const QStringList& row : aRows) {
        QStringList fields;
        for (const QString& field : row)
            fields << CsvField(field);
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

// Gives the strings of Fields their JSON types back. A row may not be longer than cColumns,
// because its index picks the key. IDs pass through a double, which is exact for whole numbers up
// to 2^53.
QString JsonText(const std::vector<QStringList>& aRows) {
    QJsonArray array;
    for (const QStringList& row : aRows) {
        QJsonObject object;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QString key = QString::fromLatin1(cColumns[i]);
            bool numeric = false;
            const double value = row[i].toDouble(&numeric);
            if (row[i].isEmpty())
                object.insert(key, QJsonValue::Null);
            else if (numeric && key != QLatin1String("depth") && key != QLatin1String("note"))
                object.insert(key, value);
            else
                object.insert(key, row[i]);
        }
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// The trends of substance aStofID in the line's format.
QString TrendOutput(TDACDatabase& aDB, const TTrendLine& aLine, int64_t aStofID) {
    TDACAnalysisDataSource source(&aDB);
    std::vector<QStringList> rows;
    if (aLine.FAll) {
        for (const TTubeTrend& tube : TTubeTrends::ForAll(source, aStofID, aLine.FSeasonal))
            rows.push_back(Fields(tube));
    } else {
        // The parser guarantees a well ID whenever FAll is not set, so the optional can be
        // dereferenced.
        const TWellTrends well = TTubeTrends::ForPut(source, aStofID, *aLine.FPutID, aLine.FSeasonal);
        for (const TTubeTrend& tube : well.Tubes)
            rows.push_back(Fields(tube));
        if (well.Shortage != TWellTrendShortage::wsNone) {
            // A well without figures is one line with its reason, so that the output keeps its form.
            QStringList row;
            // Fills all columns but the last: with 15 columns i runs from 0 to 13 and adds 14
            // empty fields. The well's ID then replaces the first, and the reason becomes the
            // 15th, under "note".
            for (size_t i = 0; i + 1 < std::size(cColumns); ++i)
                row << QString();
            row[0] = QString::number(*aLine.FPutID);
            row << TTubeTrends::ShortageText(well.Shortage);
            rows.push_back(row);
        }
    }
    return aLine.FJson ? JsonText(rows) : CsvText(rows);
}

} // namespace

int RunTrendCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TTrendLine line = ParseTrend(aArguments, aDefaultResources, false);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    // FStofID is present here because ParseTrend raises without it when aBatch is false.
    session.RequireStof(*line.FStofID);
    // The whole text exists before printing starts, so a failure in the calculation prints no
    // partial table.
    std::fputs(TrendOutput(session.DB(), line, *line.FStofID).toUtf8().constData(), stdout);
    return 0;
}

std::unique_ptr<TBatchJob> MakeTrendBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                             const QString& aFormat) {
    TTrendLine line = ParseTrend(aOptions, aDefaultResources, true);
    // Overrides the parser's FJson and lets only "csv" and "json" through, so aFormat can serve as
    // the file extension below.
    line.FJson = IsJsonFormat(aFormat);
    std::function<bool(const QByteArray&)> complete = IsWholeJson;
    if (!line.FJson)
        complete = [](const QByteArray& aBytes) { return IsWholeCsv(aBytes, CsvHeader()); };
    // Copies the line into the job, which runs after this function's own copy is gone.
    return MakeTextBatchJob(
        QStringLiteral(".") + aFormat, complete,
        [line](TDACDatabase& aDB, int64_t aStofID) { return TrendOutput(aDB, line, aStofID); });
}
