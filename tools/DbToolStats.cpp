/*
 * Turns command-line options into the censored-data statistics of a substance and renders them as
 * text, CSV or JSON. The single command and the batch job share one parser and StatsOutput, so
 * equal options give equal figures; they differ in where the database, the substance and the
 * format come from. Options are parsed before a session is constructed, so one the parser rejects
 * raises before the database is opened. The batch job recognises a finished file by the shape the
 * renderers give it, so a renderer and its completeness test must change together.
 */
#include "DbToolStats.h"

#include "CensoredStatisticsTable.h"
#include "DbToolBatch.h"
#include "DbToolSelection.h"
#include "DbToolSession.h"
#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"
#include "TDACAnalysisDataSource.h"
#include "TInt64List.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Enough digits for scripts to compare with other packages; the window shows 4.
constexpr int CommandDigits = 7;

enum class TStatsFormat { Text, Csv, Json };

// In the batch form FDatabase stays empty and the substance comes with each run of the job. Code
// used by both forms therefore takes the ID as an argument instead of reading it from FSelection.
struct TStatsLine {
    QString FDatabase;
    TDbToolSelection FSelection;
    double FReference = 0.1;
    TStatsFormat FFormat = TStatsFormat::Text;
    QString FLanguage;
    QString FResources;
};

// The comparison is case-sensitive: "CSV" raises like an unknown word. The batch form's format
// argument passes through here too and fails with the same text.
TStatsFormat StatsFormat(const QString& aFormat) {
    if (aFormat == QLatin1String("text"))
        return TStatsFormat::Text;
    if (aFormat == QLatin1String("csv"))
        return TStatsFormat::Csv;
    if (aFormat == QLatin1String("json"))
        return TStatsFormat::Json;
    throw Exception(QStringLiteral("--format needs text, csv or json"));
}

// aBatch: the options of the batch form, without positional arguments, --stof and --format.
TStatsLine ParseStats(const QStringList& aArguments, const QString& aDefaultResources, bool aBatch) {
    TStatsLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    TDbToolOptions options(aArguments);
    while (options.Next()) {
        // Selection options are tried first and TakeCommon last, because TakeCommon is the
        // catch-all that also collects the positional arguments.
        if (ParseSelectionOption(options, line.FSelection))
            continue;
        if (options.Is("--reference")) {
            line.FReference = options.Real(options.Value());
            // Written as a negated comparison so that NaN is refused as well; a test for <= 0
            // would let it through.
            if (!(line.FReference > 0.0))
                throw Exception(QStringLiteral("--reference needs a number above 0"));
        } else if (options.Is("--format")) {
            line.FFormat = StatsFormat(options.Value());
        } else {
            options.TakeCommon(line.FLanguage, line.FResources, positional);
        }
    }
    const TDbToolSelection& selection = line.FSelection;
    if (!aBatch) {
        if (positional.size() != 1)
            throw Exception(QStringLiteral("stats needs a database"));
        line.FDatabase = positional[0];
        // Refuses both a missing --stof and a list of several IDs. RunStatsCommand takes front()
        // of this list and relies on exactly one being there.
        if (selection.StofIDs.size() != 1)
            throw Exception(QStringLiteral("stats needs --stof ID"));
    }
    // An absent type passes, because it is read as 0 wherever it is used.
    if (selection.Type && *selection.Type != 0 && *selection.Type != 1)
        throw Exception(QStringLiteral("--type needs 0 or 1"));
    // Equal years are a valid range of one year: 2010 to 2010 passes, 2015 to 2010 raises.
    if (selection.Years && selection.Years->first > selection.Years->second)
        throw Exception(QStringLiteral("--years needs the first year at or before the last"));
    // An absent type counts as 0 here, so --depth alone is accepted, while --depth with --type 1
    // raises.
    if (selection.Depth && selection.Type.value_or(0) != 0)
        throw Exception(QStringLiteral("--depth belongs to wells (--type 0)"));
    // The shared selection parser can set AllDepths, but Select has no use for it, so it is
    // refused instead of being ignored silently.
    if (selection.AllDepths)
        throw Exception(QStringLiteral("Unknown option --all-depths"));
    return line;
}

// Passes the parsed selection to the store. Years, depth and networks that were not given are not
// set at all, which leaves the store's own state for them. ApplySelection comes after the last
// setter so that it works on the complete selection.
void Select(TMeetWaardenCached& aStore, TDACDatabase& aDB, TLanguagesManager& aLanguages,
            const TDbToolSelection& aSelection, int64_t aStofID) {
    aStore.AddSelectionStof(aStofID);
    // The default of 0 must stay equal to the one in ParseStats's depth check; otherwise a depth
    // could be combined with another type.
    aStore.SetPutTypeSelection(aSelection.Type.value_or(0));
    if (aSelection.Years)
        aStore.SetSelectionPeriode(aSelection.Years->first, aSelection.Years->second);
    if (aSelection.Depth)
        aStore.SetSelectionFilterDiepte(aSelection.Depth->first, aSelection.Depth->second);
    if (aSelection.Networks) {
        const TDbToolNetworks networks =
            SelectedNetworks(aDB, aSelection.Networks,
                             aLanguages.GetText({QStringLiteral("TfrmMain_FRT"), QStringLiteral("msgAlle")}));
        TInt64List ids;
        for (const int64_t id : networks.IDs)
            ids.Add(id);
        aStore.SetSelectionMeetnetID(&ids, networks.Text);
    }
    aStore.ApplySelection();
}

// A general row has a single figure, in Cells[0]; any other row has one cell per method, printed
// behind that method's column heading and joined with "; ".
QString TextOutput(const TCensoredTable& aTable) {
    QStringList lines;
    for (const TCensoredRow& row : aTable.Rows) {
        if (row.General) {
            lines << Format("%s: %s", {row.Label, CensoredCellText(row.Cells[0], CommandDigits)});
            continue;
        }
        QStringList cells;
        // The method headings start at Header[1], hence the + 1 below: method 0 reads Header[1].
        for (int method = 0; method < CensoredMethodCount; ++method)
            if (row.Cells[method].Kind != TCensoredCell::TKind::Empty)
                cells << Format(
                    "%s %s", {aTable.Header[method + 1], CensoredCellText(row.Cells[method], CommandDigits)});
        // A row in which each method's cell is empty gets no line here, whereas the CSV and JSON
        // forms keep it.
        if (!cells.isEmpty())
            lines << Format("%s: %s", {row.Label, cells.join(QStringLiteral("; "))});
    }
    // The footnote has to remain the last line, since IsWholeText looks for it there.
    lines << aTable.Footnote;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Fixed names, independent of the chosen language. The last three follow the order of a row's
// cells and match the names in JsonOutput. The batch job also tests its CSV files against this
// header.
const char* const kCsvHeader = "key,figure,kaplan_meier,ros,lognormal_mle";

QString CsvOutput(const TCensoredTable& aTable) {
    QStringList lines;
    lines << QString::fromLatin1(kCsvHeader);
    for (const TCensoredRow& row : aTable.Rows) {
        // The key is written without CsvField, so row keys must not contain commas, quotes or line
        // breaks. The label may.
        QStringList fields{QString::fromLatin1(row.Key), CsvField(row.Label)};
        // The figure of a general row sits in Cells[0] and so lands in the kaplan_meier column,
        // although it belongs to no single method.
        for (const TCensoredCell& cell : row.Cells)
            fields << CsvField(CensoredCellText(cell, CommandDigits));
        lines << fields.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A number as a JSON number, a figure "< L" as {"below": L}, a range as {"lower", "upper"}, a text as
// a string, an empty cell as null.
QJsonValue JsonCell(const TCensoredCell& aCell) {
    using TKind = TCensoredCell::TKind;
    // Numbers leave here as plain doubles, not rounded to CommandDigits as in the other two forms.
    switch (aCell.Kind) {
    case TKind::Empty:
        return QJsonValue::Null;
    case TKind::Number:
    case TKind::Count:
        return aCell.A;
    // Shares are stored as fractions and written as percentages: 0.25 becomes 25. The two range
    // kinds below are scaled likewise.
    case TKind::Percent:
        return 100.0 * aCell.A;
    case TKind::Below:
        return QJsonObject{{QStringLiteral("below"), aCell.A}};
    // This kind has its upper bound in B, and the lower one is zero by definition: B = 0.4 gives
    // lower 0 and upper 40.
    case TKind::PercentAtMost:
        return QJsonObject{{QStringLiteral("lower"), 0.0}, {QStringLiteral("upper"), 100.0 * aCell.B}};
    case TKind::PercentRange:
        return QJsonObject{{QStringLiteral("lower"), 100.0 * aCell.A},
                           {QStringLiteral("upper"), 100.0 * aCell.B}};
    // A = 3 and B = 12 become {"count": 3, "of": 12}.
    case TKind::CountOf:
        return QJsonObject{{QStringLiteral("count"), aCell.A}, {QStringLiteral("of"), aCell.B}};
    case TKind::Text:
        return aCell.Text;
    }
    return QJsonValue::Null;
}

// One object keyed by row key: a general row is a plain value, any other an object per method.
// QJsonObject sorts its keys, so the table's row order is lost, and a repeated key would replace
// the earlier row. The footnote is left out.
QString JsonOutput(const TCensoredTable& aTable) {
    const char* methods[CensoredMethodCount] = {"kaplan_meier", "ros", "lognormal_mle"};
    QJsonObject root;
    for (const TCensoredRow& row : aTable.Rows) {
        if (row.General) {
            root.insert(QString::fromLatin1(row.Key), JsonCell(row.Cells[0]));
            continue;
        }
        QJsonObject perMethod;
        // Empty cells are inserted as null, so that these objects all have the same keys.
        for (int method = 0; method < CensoredMethodCount; ++method)
            perMethod.insert(QString::fromLatin1(methods[method]), JsonCell(row.Cells[method]));
        root.insert(QString::fromLatin1(row.Key), perMethod);
    }
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// The statistics of substance aStofID in the line's format.
QString StatsOutput(TDACDatabase& aDB, TLanguagesManager& aLanguages, const TStatsLine& aLine,
                    int64_t aStofID) {
    // Both objects are built anew for each substance, so no selection carries over within a batch.
    // The store is given a pointer to the source, which is therefore declared first and destroyed
    // last.
    TDACAnalysisDataSource source(&aDB);
    TMeetWaardenCached store(&source);
    Select(store, aDB, aLanguages, aLine.FSelection, aStofID);
    const TCensoredTable table = CensoredStatisticsTable(CensoredStatistics(store, aLine.FReference));
    return aLine.FFormat == TStatsFormat::Csv    ? CsvOutput(table)
           : aLine.FFormat == TStatsFormat::Json ? JsonOutput(table)
                                                 : TextOutput(table);
}

// The text form ends with the table's footnote, the one line that starts with "* ".
bool IsWholeText(const QByteArray& aBytes) {
    // A file cut off within a line lacks the final newline.
    if (!aBytes.endsWith('\n'))
        return false;
    // A file cut off at a line end fails here instead. For "A: 1\n* x\n" the body's last newline
    // is at 4, so the text from 5, "* x", is tested. With a single line lastIndexOf gives -1 and
    // the test starts at 0.
    const QByteArray body = aBytes.chopped(1);
    return body.mid(body.lastIndexOf('\n') + 1).startsWith("* ");
}

} // namespace

int RunStatsCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TStatsLine line = ParseStats(aArguments, aDefaultResources, false);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    session.RequireStof(line.FSelection.StofIDs.front());
    // The output is built completely before anything is printed, so a failing calculation leaves
    // nothing half written on stdout.
    const QString output =
        StatsOutput(session.DB(), session.Languages(), line, line.FSelection.StofIDs.front());
    std::fputs(output.toUtf8().constData(), stdout);
    return 0;
}

std::unique_ptr<TBatchJob> MakeStatsBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                             const QString& aFormat) {
    TStatsLine line = ParseStats(aOptions, aDefaultResources, true);
    // Replaces whatever format the parser left in the line, and raises now for an unknown one
    // instead of at the first substance.
    line.FFormat = StatsFormat(aFormat);
    std::function<bool(const QByteArray&)> complete = IsWholeText;
    if (line.FFormat == TStatsFormat::Json)
        complete = IsWholeJson;
    else if (line.FFormat == TStatsFormat::Csv)
        complete = [](const QByteArray& aBytes) {
            return IsWholeCsv(aBytes, QString::fromLatin1(kCsvHeader));
        };
    // Only "text" differs from its extension; "csv" and "json" serve as their own.
    const QString extension = line.FFormat == TStatsFormat::Text ? QStringLiteral("txt") : aFormat;
    // The line is captured by value because the job is used after this function has returned.
    return MakeTextBatchJob(QStringLiteral(".") + extension, complete,
                            [line](TDACDatabase& aDB, int64_t aStofID) {
                                // The job is handed only a database, so the texts come from the
                                // singleton, which must exist by the time the job runs.
                                return StatsOutput(aDB, TLanguagesManager::GetSingleton(), line, aStofID);
                            });
}
