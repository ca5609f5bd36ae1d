#include "DbToolExport.h"

#include "DbToolSelection.h"
#include "DbToolSession.h"
#include "Exception.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TExportManager.h"
#include "TLanguagesManager.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <optional>

namespace {

struct TExportLine {
    QString FDatabase;
    QString FOutput;
    int FKind = 0;
    TDbToolSelection FSelection;
    QString FLanguage;
    QString FResources;
};

TExportLine ParseExport(const QStringList& aArguments, const QString& aDefaultResources) {
    TExportLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    TDbToolOptions options(aArguments);
    while (options.Next()) {
        if (ParseSelectionOption(options, line.FSelection))
            continue;
        if (options.Is("--kind")) {
            line.FKind = static_cast<int>(options.Integer(options.Value()));
            if (line.FKind < 1 || line.FKind > 3)
                throw Exception(QStringLiteral("--kind needs 1, 2 or 3"));
        } else if (options.Is("--language")) {
            line.FLanguage = options.Language();
        } else if (options.Is("--resources")) {
            line.FResources = options.Value();
        } else if (options.Argument().startsWith(QLatin1String("--"))) {
            throw Exception(Format("Unknown option %s", {options.Argument()}));
        } else {
            positional.append(options.Argument());
        }
    }
    if (positional.size() != 2)
        throw Exception(QStringLiteral("export needs a database and an output file"));
    line.FDatabase = positional[0];
    line.FOutput = positional[1];
    const TDbToolSelection& selection = line.FSelection;
    if (line.FKind == 0)
        throw Exception(QStringLiteral("export needs --kind 1, 2 or 3"));
    if (selection.StofIDs.empty())
        throw Exception(QStringLiteral("export needs --stof ID[,ID...]"));
    if (!selection.Years)
        throw Exception(QStringLiteral("export needs --years FROM-TO"));
    if (!selection.Type)
        throw Exception(QStringLiteral("export needs --type 0 or 1"));
    if (selection.AllDepths && !selection.Depth)
        throw Exception(QStringLiteral("--all-depths belongs to --depth"));
    return line;
}

} // namespace

int RunExportCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TExportLine line = ParseExport(aArguments, aDefaultResources);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    TDACDatabase& db = session.DB();

    const TDbToolSelection& selection = line.FSelection;
    TExportManager manager(&db);
    manager.SetStofSelection(selection.StofIDs);
    manager.SetSelectionPeriode(selection.Years->first, selection.Years->second);
    manager.SetSelectionTypeMeetlocatie(*selection.Type);
    if (selection.Depth) {
        manager.SetSelectionFilterDiepte(selection.Depth->first, selection.Depth->second,
                                         !selection.AllDepths);
    } else {
        const auto [top, bottom] = AllTubesDepthRange(db);
        manager.SetSelectionFilterDiepte(top, bottom, false);
    }
    const TDbToolNetworks networks = SelectedNetworks(
        db, selection.Networks,
        session.Languages().GetText({QStringLiteral("TfrmMain_FRT"), QStringLiteral("msgAlle")}));
    TInt64List networkIDs;
    for (const int64_t id : networks.IDs)
        networkIDs.Add(id);
    manager.SetSelectionMeetnetID(&networkIDs, networks.Text);

    const QString workbook = TExportManager::WorkbookFileName(line.FOutput);
    manager.ExportSelectionCriteria(TExportManager::CriteriaFileName(workbook));
    const int32_t rows = line.FKind == 1   ? manager.ExportSelection1(workbook)
                         : line.FKind == 2 ? manager.ExportSelection2(workbook)
                                           : manager.ExportSelection3(workbook);
    std::printf("rows: %d\n", rows);
    return 0;
}
