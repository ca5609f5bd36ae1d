/*
 * Holds the networks in one flat vector where parents and children refer to each other by index,
 * and derives the user's selection from the check state of each node. ReadMeetnetTree fills the
 * tree level by level from the database through Add, which leaves every new node checked. Click
 * then pushes a new state down to the descendants and recalculates the ancestors. The ID list and
 * the readable criterion are worked out from those states on each call, so they have to be asked
 * for again after a change.
 */
#include "TMeetnetTree.h"

#include "Exception.h"
#include "Format.h"
#include "TdcMeetnet.h"

#include <QStringList>

#include <limits>

// The index is taken before the node is appended, so it equals the node's position in the vector.
// A parent has to be added before its children; this keeps the links free of cycles, on which the
// recursive walks and the climb to the root rely.
int TMeetnetTree::Add(int aParent, int64_t aMeetnetID, const QString& aMeetnetCode, const QString& aText) {
    const int index = Count();
    TMeetnetNode node;
    node.Meetnet = {aMeetnetID, aMeetnetCode};
    node.Text = aText;
    node.Parent = aParent;
    FNodes.push_back(std::move(node));
    if (aParent < 0)
        FRoots.push_back(index);
    else
        FNodes.at(aParent).Children.push_back(index);
    return index;
}

// Index order is not enough here: ReadLevel adds all siblings before going deeper, so roots 0 and
// 1 may be followed by 2 and 3 as children of 0. The walk then gives 0, 2, 3, 1.
std::vector<int> TMeetnetTree::TreeOrder() const {
    std::vector<int> order;
    order.reserve(FNodes.size());
    for (int root : FRoots)
        AppendTreeOrder(root, order);
    return order;
}

void TMeetnetTree::AppendTreeOrder(int aNode, std::vector<int>& aOrder) const {
    aOrder.push_back(aNode);
    for (int child : FNodes[aNode].Children)
        AppendTreeOrder(child, aOrder);
}

// A partly checked node counts as not unchecked, so a click clears it with everything below. The
// descendants go first and the ancestors second, because each ancestor is calculated from states
// that must already be final.
void TMeetnetTree::Click(int aNode) {
    const int newState = FNodes.at(aNode).State == msUnchecked ? msChecked : msUnchecked;
    SetStateDeep(aNode, newState);
    RecomputeAncestors(aNode);
}

// Ancestors keep their old state here; Click brings them up to date afterwards with
// RecomputeAncestors.
void TMeetnetTree::SetStateDeep(int aNode, int aState) {
    FNodes.at(aNode).State = aState;
    for (int child : FNodes[aNode].Children)
        SetStateDeep(child, aState);
}

void TMeetnetTree::SetAll(int aState) {
    for (TMeetnetNode& node : FNodes)
        node.State = aState;
}

// Climbs from the direct parent to the root, so each level reads the result just stored one level
// below. One checked and one unchecked child make the parent partly checked, and a single partly
// checked child does so whatever its siblings are.
void TMeetnetTree::RecomputeAncestors(int aNode) {
    for (int parent = FNodes[aNode].Parent; parent >= 0; parent = FNodes[parent].Parent) {
        bool anyPartly = false;
        bool allChecked = true;
        bool allUnchecked = true;
        for (int child : FNodes[parent].Children) {
            const int state = FNodes[child].State;
            anyPartly = anyPartly || state == msPartlyChecked;
            allChecked = allChecked && state == msChecked;
            allUnchecked = allUnchecked && state == msUnchecked;
        }
        FNodes[parent].State = anyPartly      ? msPartlyChecked
                               : allChecked   ? msChecked
                               : allUnchecked ? msUnchecked
                                              : msPartlyChecked;
    }
}

// Partly checked parents are included with their own ID: network 1 with child 2 checked and child
// 3 unchecked gives 1, 2.
std::vector<int64_t> TMeetnetTree::CheckedMeetnetIDs() const {
    std::vector<int64_t> ids;
    for (int index : TreeOrder())
        if (FNodes[index].State == msChecked || FNodes[index].State == msPartlyChecked)
            ids.push_back(FNodes[index].Meetnet.MeetnetID);
    return ids;
}

QString TMeetnetTree::SelectionText(const QString& aAll) const {
    QStringList parts;
    for (int root : FRoots) {
        // Without this case a checked root that has no children would be missing from the text,
        // since AppendSelectionParts adds nothing for a node without children.
        const TMeetnetNode& node = FNodes[root];
        // A top-level network without networks below it is named by itself when it is checked.
        if (node.Children.empty() && node.State == msChecked)
            parts.append(node.Meetnet.MeetnetCode);
        else
            AppendSelectionParts(root, aAll, parts);
    }
    return parts.join(QStringLiteral(", "));
}

// Names a node with its chosen direct children, then goes deeper only if not all of them are
// checked. If A has B partly checked and C unchecked, and B has D checked and E unchecked, the
// parts are "A (B)" and "B (D)". With B and C both checked there is one part, A with the word for
// all.
void TMeetnetTree::AppendSelectionParts(int aNode, const QString& aAll, QStringList& aParts) const {
    const TMeetnetNode& node = FNodes[aNode];
    if (node.Children.empty())
        return;
    bool allChecked = true;
    QStringList chosen;
    for (int child : node.Children) {
        const TMeetnetNode& childNode = FNodes[child];
        allChecked = allChecked && childNode.State == msChecked;
        if (childNode.State == msChecked || childNode.State == msPartlyChecked)
            chosen.append(childNode.Meetnet.MeetnetCode);
    }
    if (allChecked) {
        aParts.append(
            Format(QStringLiteral("%s (") + aAll + QStringLiteral(")"), {node.Meetnet.MeetnetCode}));
        return;
    }
    // Nothing deeper is looked at: after clicks, an unchecked child has no checked nodes below it.
    if (chosen.isEmpty())
        return;
    aParts.append(Format("%s (%s)", {node.Meetnet.MeetnetCode, chosen.join(QStringLiteral(", "))}));
    for (int child : node.Children)
        AppendSelectionParts(child, aAll, aParts);
}

QString TMeetnetTree::NodeText(const QString& aNaam, const QString& aMeetnetCode, int64_t aMeetnetID) {
    if (aNaam.compare(aMeetnetCode, Qt::CaseInsensitive) != 0 && aMeetnetID != 0)
        return Format("%s (%s)", {aNaam, aMeetnetCode});
    return aNaam;
}

namespace {

// aParent is the index in the tree, while aParentID is the database key used in the filter. For
// the top level aParent is negative and aParentID is ignored.
void ReadLevel(TDACDatabase* aDB, TMeetnetTree& aTree, int aParent, int64_t aParentID) {
    TdcMeetnet meetnetten(aDB);
    if (aParent < 0) {
        meetnetten.SetFilter(QStringLiteral("HOORTBIJID IS NULL"), {});
    } else {
        // The level below is asked for with the parent's ID as a 32-bit number.
        if (aParentID < std::numeric_limits<int32_t>::min() ||
            aParentID > std::numeric_limits<int32_t>::max())
            throw Exception(Format("%s.%s : Range check error (MeetnetID=%d)",
                                   {TMeetnetTree::ClassName, "ReadMeetnetTree", aParentID}));
        meetnetten.SetFilter(QStringLiteral("HOORTBIJID=%d"), {static_cast<int32_t>(aParentID)});
    }
    meetnetten.SetOrderBy(QStringLiteral("NAAM"));
    meetnetten.Open(omReplace);
    // The new nodes are remembered so that the recursion can start after Close; this way no query
    // of a higher level stays open while the levels below are read.
    std::vector<std::pair<int, int64_t>> added;
    for (int32_t i = meetnetten.First(); !meetnetten.Eof(i); i = meetnetten.Next(i)) {
        const TdciMeetnet* item = meetnetten.Item(i);
        const int node =
            aTree.Add(aParent, item->MeetnetID(), item->MeetnetCode(),
                      TMeetnetTree::NodeText(item->Naam(), item->MeetnetCode(), item->MeetnetID()));
        added.emplace_back(node, item->MeetnetID());
    }
    meetnetten.Close();
    for (const auto& [node, id] : added)
        ReadLevel(aDB, aTree, node, id);
}

} // namespace

void ReadMeetnetTree(TDACDatabase* aDB, TMeetnetTree& aTree) {
    aTree.Clear();
    ReadLevel(aDB, aTree, -1, 0);
}
