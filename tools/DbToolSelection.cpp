/*
 * Walks through a command's arguments, converts option values with errors that name the option,
 * and gathers the shared selection. Taking a value moves the position on and remembers the option,
 * so a conversion that follows can still name it. The second half works on the database: it finds
 * the depth range of the tubes, rebuilds the network tree, marks its nodes from the leaves up, and
 * derives a descriptive text and, when no networks were given, the list of IDs from the marks.
 */
#include "DbToolSelection.h"

#include "DbToolSession.h"
#include "Exception.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

QString TDbToolOptions::Value() {
    // Copied first, because Next() moves on and clears FValueOf. After a failed Next() the
    // position is past the end and Argument() must not be called, so the message needs the copy
    // too.
    const QString option = Argument();
    if (!Next())
        throw Exception(Format("%s needs a value", {option}));
    FValueOf = option;
    return Argument();
}

int64_t TDbToolOptions::Integer(const QString& aText) const {
    bool ok = false;
    // The whole trimmed text must be a decimal number within 64 bits: 12 passes, while 12.5, an
    // empty text or an overflowing number raises.
    const qlonglong value = aText.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(Format("%s needs a whole number, not \"%s\"", {OptionName(), aText}));
    return value;
}

double TDbToolOptions::Real(const QString& aText) const {
    bool ok = false;
    const double value = QLocale::c().toDouble(aText.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw Exception(Format("%s needs a number, not \"%s\"", {OptionName(), aText}));
    return value;
}

QString TDbToolOptions::Language() {
    const QString language = Value();
    if (language != QLatin1String("nl") && language != QLatin1String("en"))
        throw Exception(QStringLiteral("--language needs nl or en"));
    return language;
}

// The test for a leading -- has to follow the known names, or it would refuse them. --user goes to
// a process-wide value and not to a parameter, so it counts only for a session opened later.
void TDbToolOptions::TakeCommon(QString& aLanguage, QString& aResources, QStringList& aPositional) {
    if (Is("--language"))
        aLanguage = Language();
    else if (Is("--resources"))
        aResources = Value();
    else if (Is("--user"))
        TDbToolSession::SetServerUser(Value());
    else if (Argument().startsWith(QLatin1String("--")))
        throw Exception(Format("Unknown option %s", {Argument()}));
    else
        aPositional.append(Argument());
}

// Splitting yields at least one part, so an empty text or 5,,7 raises on the empty part and the
// result is never empty. Order and duplicates are kept.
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

// On false the position in aOptions is unchanged, so the caller can test the same argument for its
// own options. A repeated option replaces the earlier value.
bool ParseSelectionOption(TDbToolOptions& aOptions, TDbToolSelection& aSelection) {
    const QString option = aOptions.Argument();
    // The option's name stays current while its value is read, so errors name it.
    const auto range = [&](const QString& aText) { return SplitRange(option, aText); };
    if (aOptions.Is("--stof")) {
        aSelection.StofIDs = ParseIDs(option, aOptions.Value());
    } else if (aOptions.Is("--years")) {
        // For 2010-2020 this gives the texts 2010 and 2020; both are checked as 64-bit numbers
        // before they are narrowed. Their order is not checked here.
        const auto [first, last] = range(aOptions.Value());
        const int64_t begin = aOptions.Integer(first), end = aOptions.Integer(last);
        if (begin < 1 || begin > 9999 || end < 1 || end > 9999)
            throw Exception(QStringLiteral("--years needs years from 1 to 9999"));
        aSelection.Years = {static_cast<int32_t>(begin), static_cast<int32_t>(end)};
    } else if (aOptions.Is("--type")) {
        aSelection.Type = static_cast<int32_t>(aOptions.Integer(aOptions.Value()));
    } else if (aOptions.Is("--depth")) {
        const auto [top, bottom] = range(aOptions.Value());
        aSelection.Depth = {aOptions.Real(top), aOptions.Real(bottom)};
    } else if (aOptions.Is("--all-depths")) {
        aSelection.AllDepths = true;
    } else if (aOptions.Is("--networks")) {
        aSelection.Networks = ParseIDs(option, aOptions.Value());
    } else {
        return false;
    }
    return true;
}

std::pair<double, double> AllTubesDepthRange(TDACDatabase& aDB) {
    // MIN and MAX over no rows are NULL, so without tubes COALESCE makes the range 0 to 0; the
    // aggregate query still returns its one row.
    const std::unique_ptr<TDACQuery> query = aDB.OpenQuery(QStringLiteral(
        "SELECT COALESCE(MIN(FILTERDIEPTEBOVENM), 0), COALESCE(MAX(FILTERDIEPTEONDERM), 0) FROM BUIS"));
    const double top = query->AsFloat(0), bottom = query->AsFloat(1);
    query->Close();
    return {top, bottom};
}

namespace {

// The network tree of the main window: top-level networks, below each the networks that belong to it,
// every level by name.
struct TNetworkNode {
    int64_t ID = 0;
    QString Code;
    std::vector<TNetworkNode> Children;
    int State = 0; // 0 unchecked, 1 checked, 2 partly checked
};

// Reads all rows with one query and builds the levels from memory. Each level scans the rows in
// their NAAM order, so siblings need no further sorting. Only rows that can be reached from one
// without HOORTBIJID enter the tree.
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
    // A std::function, because a plain lambda cannot call itself by name; it captures itself and
    // rows by reference, and both live until the return.
    std::function<std::vector<TNetworkNode>(std::optional<int64_t>, int)> level =
        [&](std::optional<int64_t> aParent, int aDepth) {
            std::vector<TNetworkNode> nodes;
            // Bounds the recursion: nodes are made for depths 0 to 32, and anything deeper is left
            // out.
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
            // A null aChecked checks each leaf, and so in the end the whole tree.
            node.State =
                !aChecked || std::find(aChecked->begin(), aChecked->end(), node.ID) != aChecked->end();
            continue;
        }
        // The children must have their states first, as the counts below read them.
        SetStates(node.Children, aChecked);
        int checked = 0, partly = 0;
        for (const TNetworkNode& child : node.Children) {
            checked += child.State == 1;
            partly += child.State == 2;
        }
        // Child states 1, 1, 0 give checked 2 of 3 and so 2; 1, 1, 1 gives 1; 0, 0, 0 gives 0; a
        // single 2 makes the parent 2 as well.
        node.State = partly > 0 ? 2 : checked == int(node.Children.size()) ? 1 : checked == 0 ? 0 : 2;
    }
}

void CollectIDs(const std::vector<TNetworkNode>& aNodes, std::vector<int64_t>& aIDs) {
    for (const TNetworkNode& node : aNodes) {
        // A partly checked parent is included, since only state 0 is left out.
        if (node.State != 0)
            aIDs.push_back(node.ID);
        CollectIDs(node.Children, aIDs);
    }
}

// Leaves are named only inside their parent's part. If A holds B and C, both checked, and aAll is
// "all", the part is A (all). If C is unchecked and B holds D checked and E unchecked, the parts
// are A (B) and B (D).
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

TDbToolNetworks SelectedNetworks(TDACDatabase& aDB, const std::optional<std::vector<int64_t>>& aNetworks,
                                 const QString& aAll) {
    std::vector<TNetworkNode> tree = NetworkTree(aDB);
    SetStates(tree, aNetworks ? &*aNetworks : nullptr);
    QStringList parts;
    SelectionText(tree, aAll, parts);
    TDbToolNetworks networks;
    networks.Text = parts.join(QStringLiteral(", "));
    // Given IDs are returned as they came, in their own order; the tree then serves the text only.
    if (aNetworks)
        networks.IDs = *aNetworks;
    else
        CollectIDs(tree, networks.IDs);
    return networks;
}
