#include "DbToolExport.h"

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
    std::vector<int64_t> FStofIDs;
    std::optional<std::pair<int32_t, int32_t>> FYears;
    std::optional<int32_t> FType;
    std::optional<std::pair<double, double>> FDepth;
    bool FAllDepths = false;
    std::optional<std::vector<int64_t>> FNetworks;
    QString FLanguage;
    QString FResources;
};

std::vector<int64_t> ParseIDs(const QString& aOption, const QString& aText) {
    std::vector<int64_t> ids;
    for (const QString& part : aText.split(QLatin1Char(','))) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (!ok)
            throw Exception(Format("%s needs IDs separated by commas, not \"%s\"", {aOption, aText}));
        ids.push_back(id);
    }
    return ids;
}

TExportLine ParseExport(const QStringList& aArguments, const QString& aDefaultResources) {
    TExportLine line;
    line.FResources = aDefaultResources;
    QStringList positional;
    for (qsizetype i = 0; i < aArguments.size(); ++i) {
        const QString& argument = aArguments[i];
        const auto next = [&]() { return OptionValue(aArguments, i); };
        const auto integer = [&](const QString& aText) {
            bool ok = false;
            const int value = aText.trimmed().toInt(&ok);
            if (!ok)
                throw Exception(Format("%s needs a whole number, not \"%s\"", {argument, aText}));
            return value;
        };
        const auto real = [&](const QString& aText) {
            bool ok = false;
            const double value = QLocale::c().toDouble(aText.trimmed(), &ok);
            if (!ok)
                throw Exception(Format("%s needs a number, not \"%s\"", {argument, aText}));
            return value;
        };
        if (argument == QLatin1String("--kind")) {
            line.FKind = integer(next());
            if (line.FKind < 1 || line.FKind > 3)
                throw Exception(QStringLiteral("--kind needs 1, 2 or 3"));
        } else if (argument == QLatin1String("--stof")) {
            line.FStofIDs = ParseIDs(argument, next());
        } else if (argument == QLatin1String("--years")) {
            const auto [first, last] = SplitRange(argument, next());
            line.FYears = {integer(first), integer(last)};
        } else if (argument == QLatin1String("--type")) {
            line.FType = integer(next());
        } else if (argument == QLatin1String("--depth")) {
            const auto [top, bottom] = SplitRange(argument, next());
            line.FDepth = {real(top), real(bottom)};
        } else if (argument == QLatin1String("--all-depths")) {
            line.FAllDepths = true;
        } else if (argument == QLatin1String("--networks")) {
            line.FNetworks = ParseIDs(argument, next());
        } else if (argument == QLatin1String("--language")) {
            line.FLanguage = next();
            if (line.FLanguage != QLatin1String("nl") && line.FLanguage != QLatin1String("en"))
                throw Exception(QStringLiteral("--language needs nl or en"));
        } else if (argument == QLatin1String("--resources")) {
            line.FResources = next();
        } else if (argument.startsWith(QLatin1String("--"))) {
            throw Exception(Format("Unknown option %s", {argument}));
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2)
        throw Exception(QStringLiteral("export needs a database and an output file"));
    line.FDatabase = positional[0];
    line.FOutput = positional[1];
    if (line.FKind == 0)
        throw Exception(QStringLiteral("export needs --kind 1, 2 or 3"));
    if (line.FStofIDs.empty())
        throw Exception(QStringLiteral("export needs --stof ID[,ID...]"));
    if (!line.FYears)
        throw Exception(QStringLiteral("export needs --years FROM-TO"));
    if (!line.FType)
        throw Exception(QStringLiteral("export needs --type 0 or 1"));
    if (line.FAllDepths && !line.FDepth)
        throw Exception(QStringLiteral("--all-depths belongs to --depth"));
    return line;
}

// The network tree of the main window: top-level networks, below each the networks that belong to it,
// every level by name.
struct TNetworkNode {
    int64_t ID = 0;
    QString Code;
    std::vector<TNetworkNode> Children;
    int State = 0; // 0 unchecked, 1 checked, 2 partly checked
};

std::vector<TNetworkNode> NetworkTree(TDACDatabase& aDB) {
    struct TRow {
        int64_t ID;
        QString Code;
        std::optional<int64_t> Parent;
    };
    std::vector<TRow> rows;
    const std::unique_ptr<TDACQuery> query =
        aDB.OpenQuery(QStringLiteral("SELECT MEETNETID, MEETNETCODE, HOORTBIJID FROM MEETNET ORDER BY NAAM"));
    for (; !query->Eof(); query->Next())
        rows.push_back({query->AsLargeInt(0), query->AsString(1),
                        query->IsNull(2) ? std::nullopt : std::optional<int64_t>(query->AsLargeInt(2))});
    query->Close();
    std::function<std::vector<TNetworkNode>(std::optional<int64_t>, int)> level =
        [&](std::optional<int64_t> aParent, int aDepth) {
            std::vector<TNetworkNode> nodes;
            if (aDepth > 32)
                return nodes;
            for (const TRow& row : rows)
                if (row.Parent == aParent)
                    nodes.push_back({row.ID, row.Code, level(row.ID, aDepth + 1), 0});
            return nodes;
        };
    return level(std::nullopt, 0);
}

// Leaves are checked when listed; a parent takes its state from its children, as in the tree.
void SetStates(std::vector<TNetworkNode>& aNodes, const std::vector<int64_t>* aChecked) {
    for (TNetworkNode& node : aNodes) {
        if (node.Children.empty()) {
            node.State =
                !aChecked || std::find(aChecked->begin(), aChecked->end(), node.ID) != aChecked->end();
            continue;
        }
        SetStates(node.Children, aChecked);
        int checked = 0, partly = 0;
        for (const TNetworkNode& child : node.Children) {
            checked += child.State == 1;
            partly += child.State == 2;
        }
        node.State = partly > 0 ? 2 : checked == int(node.Children.size()) ? 1 : checked == 0 ? 0 : 2;
    }
}

void CollectIDs(const std::vector<TNetworkNode>& aNodes, std::vector<int64_t>& aIDs) {
    for (const TNetworkNode& node : aNodes) {
        if (node.State != 0)
            aIDs.push_back(node.ID);
        CollectIDs(node.Children, aIDs);
    }
}

void SelectionText(const std::vector<TNetworkNode>& aNodes, const QString& aAll, QStringList& aParts) {
    for (const TNetworkNode& node : aNodes) {
        if (node.Children.empty())
            continue;
        QStringList codes;
        bool all = true;
        for (const TNetworkNode& child : node.Children) {
            all = all && child.State == 1;
            if (child.State != 0)
                codes << child.Code;
        }
        if (all) {
            aParts << Format(QStringLiteral("%s (") + aAll + QStringLiteral(")"), {node.Code});
        } else if (!codes.isEmpty()) {
            aParts << Format("%s (%s)", {node.Code, codes.join(QStringLiteral(", "))});
            SelectionText(node.Children, aAll, aParts);
        }
    }
}

} // namespace

int RunExportCommand(const QStringList& aArguments, const QString& aDefaultResources) {
    const TExportLine line = ParseExport(aArguments, aDefaultResources);
    const TDbToolSession session(line.FDatabase, line.FResources, line.FLanguage);
    TDACDatabase& db = session.DB();

    TExportManager manager(&db);
    manager.SetStofSelection(line.FStofIDs);
    manager.SetSelectionPeriode(line.FYears->first, line.FYears->second);
    manager.SetSelectionTypeMeetlocatie(*line.FType);
    if (line.FDepth) {
        manager.SetSelectionFilterDiepte(line.FDepth->first, line.FDepth->second, !line.FAllDepths);
    } else {
        // No depth criterion: the range of every tube, as the panel shows it before the user narrows it.
        const std::unique_ptr<TDACQuery> query = db.OpenQuery(QStringLiteral(
            "SELECT COALESCE(MIN(FILTERDIEPTEBOVENM), 0), COALESCE(MAX(FILTERDIEPTEONDERM), 0) FROM BUIS"));
        const double top = query->AsFloat(0), bottom = query->AsFloat(1);
        query->Close();
        manager.SetSelectionFilterDiepte(top, bottom, false);
    }
    std::vector<TNetworkNode> tree = NetworkTree(db);
    SetStates(tree, line.FNetworks ? &*line.FNetworks : nullptr);
    QStringList parts;
    SelectionText(tree,
                  session.Languages().GetText({QStringLiteral("TfrmMain_FRT"), QStringLiteral("msgAlle")}),
                  parts);
    std::vector<int64_t> ids;
    if (line.FNetworks)
        ids = *line.FNetworks;
    else
        CollectIDs(tree, ids);
    TInt64List networks;
    for (const int64_t id : ids)
        networks.Add(id);
    manager.SetSelectionMeetnetID(&networks, parts.join(QStringLiteral(", ")));

    const QString workbook = TExportManager::WorkbookFileName(line.FOutput);
    manager.ExportSelectionCriteria(TExportManager::CriteriaFileName(workbook));
    const int32_t rows = line.FKind == 1   ? manager.ExportSelection1(workbook)
                         : line.FKind == 2 ? manager.ExportSelection2(workbook)
                                           : manager.ExportSelection3(workbook);
    std::printf("rows: %d\n", rows);
    return 0;
}
