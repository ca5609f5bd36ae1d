/*
 * Screens the tubes with results of one substance for trends and writes the outcome to a workbook.
 * Both the single command and the batch job go through WriteTrendScreen, which looks up the name,
 * loads a store, screens it and writes the file, in that order. The command prints the number of
 * tubes it gets back; the batch job drops it. Looking up the name doubles as the check that the
 * substance exists, so the session's RequireStof is not called here.
 */
#include "DbToolTrendScreen.h"

#include "DbToolBatch.h"
#include "DbToolSelection.h"
#include "DbToolSession.h"
#include "Exception.h"
#include "Format.h"
#include "TDACAnalysisDataSource.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenSource.h"
#include "TWorkbookWriter.h"
#include "TrendScreenWorkbook.h"

#include <cstdio>
#include <optional>

namespace {

// FOutput and FDatabase stay empty in the batch form, where both come with each run. Options that
// were not given keep the defaults of TTrendScreenOptions.
struct TTrendScreenLine {
    QString FDatabase;
    QString FOutput;
    std::optional<int64_t> FStofID;
    std::vector<int64_t> FNetworks;
    TTrendScreenOptions FOptions;
    QString FLanguage;
    QString FResources;
};

// aBatch: the options of the batch form, without positional arguments and --stof.
TTrendScreenLine ParseTrendScreen(const QStringList& aArguments, const QString& aDefaultResources,
                                  bool aBatch) {
    TTrendScreenLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    TDbToolOptions options(aArguments);
    while (options.Next()) {
        if (options.Is("--stof")) {
            line.FStofID = options.Integer(options.Value());
        } else if (options.Is("--networks")) {
            // Fetched in a statement of its own: as two arguments of one call, Argument() and
            // Value() would run in an unspecified order.
            const QString option = options.Argument();
            line.FNetworks = ParseIDs(option, options.Value());
        } else if (options.Is("--reference")) {
            line.FOptions.Reference = options.Real(options.Value());
            // The negated form refuses NaN too.
            if (!(line.FOptions.Reference > 0.0))
                throw Exception(QStringLiteral("--reference needs a number above 0"));
        } else if (options.Is("--last-year")) {
            const int64_t year = options.Integer(options.Value());
            // Checked while still 64 bits wide, so the cast below cannot change the value;
            // unchecked, 4294969320 would typically wrap to 2024.
            if (year < 1 || year > 9999)
                throw Exception(QStringLiteral("--last-year needs a year from 1 to 9999"));
            line.FOptions.LastYear = static_cast<int32_t>(year);
        } else {
            options.TakeCommon(line.FLanguage, line.FResources, positional);
        }
    }
    if (!aBatch) {
        // The order counts: the database first, then the workbook to write.
        if (positional.size() != 2)
            throw Exception(QStringLiteral("trend-screen needs a database and an output file"));
        line.FDatabase = positional[0];
        line.FOutput = positional[1];
        if (!line.FStofID)
            throw Exception(QStringLiteral("trend-screen needs --stof ID"));
    }
    return line;
}

// Falls back from the name in the current language to the other one and then to the ID, so the
// result is never empty.
QString StofName(TAnalysisDataSource& aSource, int64_t aStofID) {
    std::unique_ptr<TAnalysisRowSource> rows = aSource.OpenQuery(
        Format("SELECT NAAMNL, NAAMUK FROM STOF WHERE STOFID=%d", {static_cast<long long>(aStofID)}));
    // No row means an unknown ID, which is an error; a row without names is not.
    if (!rows->Next())
        throw Exception(Format("Substance %d is not in the database", {static_cast<long long>(aStofID)}));
    // Column 0 is NAAMNL and column 1 NAAMUK; the condition converts to that index. Created() is
    // tested first, so that GetSingleton() is not called when there is no manager.
    const int preferred =
        TLanguagesManager::Created() && TLanguagesManager::GetSingleton().LanguageIndex() == 1;
    // With preferred = 1 the columns are tried as 1, 0; a name that is null or only spaces is
    // passed over.
    for (int column : {preferred, 1 - preferred})
        if (!rows->IsNull(column) && !rows->AsString(column).trimmed().isEmpty())
            return rows->AsString(column).trimmed();
    return QString::number(aStofID);
}

// Returns the number of tubes screened.
size_t WriteTrendScreen(TDACDatabase& aDB, const TTrendScreenLine& aLine, int64_t aStofID,
                        const QString& aOutput) {
    TDACAnalysisDataSource source(&aDB);
    // Done first, so that an unknown substance raises before anything is loaded or written.
    const QString name = StofName(source, aStofID);
    // Loaded into a store as the window has it, so that the command and the window screen the same input.
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(aStofID);
    // Type 0 stands for wells, as with the --type option of the stats command.
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    // The networks are given to the screening and not to the store's selection, so the store holds
    // the substance's results for all networks.
    const TStoreScreen screen = ScreenOfStore(store, source, aLine.FNetworks, aLine.FOptions);
    WriteTrendScreenWorkbook(aOutput, name, *screen.Input, screen.Result);
    return screen.Result.Rows.size();
}

// One object serves all substances of a batch: Run is const and takes what varies as arguments, so
// no state passes from one substance to the next.
class TTrendScreenBatchJob : public TBatchJob {
public:
    explicit TTrendScreenBatchJob(TTrendScreenLine aLine) : FLine(std::move(aLine)) {}
    QString Extension() const override { return QStringLiteral(".xlsx"); }
    // Judges the file at the given path, unlike the text jobs, whose tests receive the bytes.
    bool IsComplete(const QString& aOutput) const override { return IsFinishedWorkbook(aOutput); }
    void Run(TDACDatabase& aDB, int64_t aStofID, const QString& aOutput) const override {
        WriteTrendScreen(aDB, FLine, aStofID, aOutput);
    }

private:
    TTrendScreenLine FLine;
};

} // namespace

int RunTrendScreenCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TTrendScreenLine line = ParseTrendScreen(aArguments, aDefaultResources, false);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    const size_t tubes = WriteTrendScreen(session.DB(), line, *line.FStofID, line.FOutput);
    // Printed only once the workbook is written, so this line on stdout also tells a script that
    // the command got that far.
    std::printf("tubes: %zu\n", tubes);
    return 0;
}

std::unique_ptr<TBatchJob> MakeTrendScreenBatchJob(const QStringList& aOptions,
                                                   const QString& aDefaultResources, const QString&) {
    // The format argument is unnamed because the output is a workbook whatever it says.
    return std::make_unique<TTrendScreenBatchJob>(ParseTrendScreen(aOptions, aDefaultResources, true));
}
