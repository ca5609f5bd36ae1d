/*
 * Runs a workbook export from the command line, once for a given database or once per substance in
 * a batch. Both forms read their options with the same parser and hand the result to the same
 * writer, which sets up an export manager and has it write the criteria file first and the
 * workbook second. The single command opens its own session, whose database and language the
 * writer uses. The batch job gets a database with each run and gives the criteria file its final
 * name last.
 */
#include "DbToolExport.h"

#include "DbToolBatch.h"
#include "DbToolSelection.h"
#include "DbToolSession.h"
#include "Exception.h"
#include "FileModes.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TExportManager.h"
#include "TLanguagesManager.h"
#include "TWorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

struct TExportLine {
    QString FDatabase;
    QString FOutput;
    // 0 means that --kind was not given; parsing refuses it, so the writer sees only 1, 2 or 3.
    int FKind = 0;
    TDbToolSelection FSelection;
    QString FLanguage;
    QString FResources;
};

// aBatch: the options of the batch form, without positional arguments and --stof.
TExportLine ParseExport(const QStringList& aArguments, const QString& aDefaultResources, bool aBatch) {
    TExportLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    TDbToolOptions options(aArguments);
    while (options.Next()) {
        // Selection options are tried first, then --kind; the rest goes to TakeCommon, which
        // raises on an unknown option. For --years 2010-2020 this call also consumes the range.
        if (ParseSelectionOption(options, line.FSelection))
            continue;
        if (options.Is("--kind")) {
            line.FKind = static_cast<int>(options.Integer(options.Value()));
            if (line.FKind < 1 || line.FKind > 3)
                throw Exception(QStringLiteral("--kind needs 1, 2 or 3"));
        } else {
            options.TakeCommon(line.FLanguage, line.FResources, positional);
        }
    }
    if (!aBatch) {
        if (positional.size() != 2)
            throw Exception(QStringLiteral("export needs a database and an output file"));
        line.FDatabase = positional[0];
        line.FOutput = positional[1];
    }
    const TDbToolSelection& selection = line.FSelection;
    if (line.FKind == 0)
        throw Exception(QStringLiteral("export needs --kind 1, 2 or 3"));
    // A batch passes its one substance to each Run instead. ParseIDs returns at least one ID or
    // raises, so an empty list means that the option was absent.
    if (selection.StofIDs.empty() && !aBatch)
        throw Exception(QStringLiteral("export needs --stof ID[,ID...]"));
    // WriteExport dereferences Years and Type without a test and relies on this check and the
    // next.
    if (!selection.Years)
        throw Exception(QStringLiteral("export needs --years FROM-TO"));
    if (!selection.Type)
        throw Exception(QStringLiteral("export needs --type 0 or 1"));
    if (selection.AllDepths && !selection.Depth)
        throw Exception(QStringLiteral("--all-depths belongs to --depth"));
    return line;
}

// Writes the criteria file and then the workbook of the export for aStofIDs on aDB; the number of rows.
int32_t WriteExport(TDACDatabase& aDB, const TExportLine& aLine, const std::vector<int64_t>& aStofIDs,
                    const QString& aWorkbook, const QString& aCriteria) {
    const TDbToolSelection& selection = aLine.FSelection;
    TExportManager manager(&aDB);
    manager.SetStofSelection(aStofIDs);
    manager.SetSelectionPeriode(selection.Years->first, selection.Years->second);
    manager.SetSelectionTypeMeetlocatie(*selection.Type);
    // The last argument says whether the range filters: --depth 10-15 passes 10, 15, true, and
    // with --all-depths 10, 15, false.
    if (selection.Depth) {
        manager.SetSelectionFilterDiepte(selection.Depth->first, selection.Depth->second,
                                         !selection.AllDepths);
    } else {
        const auto [top, bottom] = AllTubesDepthRange(aDB);
        manager.SetSelectionFilterDiepte(top, bottom, false);
    }
    // The word for a whole group comes from the language manager, so a session must have set the
    // language before this runs.
    const TDbToolNetworks networks =
        SelectedNetworks(aDB, selection.Networks,
                         TLanguagesManager::GetSingleton().GetText(
                             {QStringLiteral("TfrmMain_FRT"), QStringLiteral("msgAlle")}));
    TInt64List networkIDs;
    for (const int64_t id : networks.IDs)
        networkIDs.Add(id);
    manager.SetSelectionMeetnetID(&networkIDs, networks.Text);

    // The criteria come before the workbook, so a batch can hold them under a temporary name until
    // the workbook is written.
    manager.ExportSelectionCriteria(aCriteria);
    return aLine.FKind == 1   ? manager.ExportSelection1(aWorkbook)
           : aLine.FKind == 2 ? manager.ExportSelection2(aWorkbook)
                              : manager.ExportSelection3(aWorkbook);
}

// One workbook with its criteria file per substance. The criteria file is written under a temporary
// name and takes its own name only after the workbook, so an output whose criteria file exists is whole.
class TExportBatchJob : public TBatchJob {
public:
    explicit TExportBatchJob(TExportLine aLine) : FLine(std::move(aLine)) {}
    QString Extension() const override { return QStringLiteral(".xlsx"); }
    QStringList CompanionFiles(const QString& aOutput) const override {
        return {TExportManager::CriteriaFileName(aOutput)};
    }
    bool IsComplete(const QString& aOutput) const override { return IsFinishedWorkbook(aOutput); }
    void Run(TDACDatabase& aDB, int64_t aStofID, const QString& aOutput) const override {
        // For a criteria file c.txt the temporary name is .c.txt.partial in the same folder, so
        // the rename stays within one file system.
        const QFileInfo criteria(TExportManager::CriteriaFileName(aOutput));
        const QString partial =
            criteria.dir().filePath(QStringLiteral(".") + criteria.fileName() + QStringLiteral(".partial"));
        try {
            WriteExport(aDB, FLine, {aStofID}, aOutput, partial);
            if (const std::error_code error = RenameUnderAppearanceLock(partial, criteria.filePath()))
                throw Exception(
                    Format("Cannot rename %s: %s", {partial, QString::fromLocal8Bit(error.message())}));
        } catch (...) {
            // Also reached when the failure came before the file existed; QFile::remove then just
            // returns false, and the first exception goes on to the caller.
            QFile::remove(partial);
            throw;
        }
    }

private:
    TExportLine FLine;
};

} // namespace

// The line is parsed before the session opens, so a wrong option fails without touching the
// database. The session has to outlive WriteExport, which uses its database and the language
// manager it created.
int RunExportCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TExportLine line = ParseExport(aArguments, aDefaultResources, false);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    const QString workbook = TExportManager::WorkbookFileName(line.FOutput);
    const int32_t rows = WriteExport(session.DB(), line, line.FSelection.StofIDs, workbook,
                                     TExportManager::CriteriaFileName(workbook));
    std::printf("rows: %d\n", rows);
    return 0;
}

std::unique_ptr<TBatchJob> MakeExportBatchJob(const QStringList& aOptions, const QString& aDefaultResources,
                                              const QString&) {
    // Parsing happens once, while the job is made, so a wrong option raises before the first Run.
    return std::make_unique<TExportBatchJob>(ParseExport(aOptions, aDefaultResources, true));
}
