#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class TDACDatabase;

// The check state of a network node; the numbers are the image indexes of the tree's check pictures.
enum TMeetnetCheckState : int { msUnchecked = 0, msChecked = 1, msPartlyChecked = 2 };

struct TMeetnet {
    int64_t MeetnetID = 0;
    QString MeetnetCode;
};

struct TMeetnetNode {
    TMeetnet Meetnet;
    QString Text;
    int Parent = -1;
    std::vector<int> Children;
    int State = msChecked;
};

// The monitoring networks as the tree of the selection panel shows them, with the check rules of the
// tree. Nodes are addressed by the index they were added under; "tree order" is depth first, parents
// before their children, siblings in the order they were added.
class TMeetnetTree {
public:
    static constexpr const char* ClassName = "TMeetnetTree";

    void Clear() {
        FNodes.clear();
        FRoots.clear();
    }
    // Adds a node below aParent (-1: top level), checked; returns its index.
    int Add(int aParent, int64_t aMeetnetID, const QString& aMeetnetCode, const QString& aText);

    int Count() const { return static_cast<int>(FNodes.size()); }
    const TMeetnetNode& Node(int aIndex) const { return FNodes.at(aIndex); }
    const std::vector<int>& Roots() const { return FRoots; }
    std::vector<int> TreeOrder() const;

    // A click on the check picture of a node: the node and its descendants become checked when it was
    // unchecked, else unchecked; every ancestor then follows its direct children.
    void Click(int aNode);
    // The node and all nodes below it get aState.
    void SetStateDeep(int aNode, int aState);
    void SetAll(int aState);

    // The IDs of every node checked or partly checked, in tree order.
    std::vector<int64_t> CheckedMeetnetIDs() const;
    // The readable network criterion; aAll is the word for "all children".
    QString SelectionText(const QString& aAll) const;

    // "%s (%s)" of name and code when they differ (without regard to case) and the ID is not 0.
    static QString NodeText(const QString& aNaam, const QString& aMeetnetCode, int64_t aMeetnetID);

private:
    void RecomputeAncestors(int aNode);
    void AppendTreeOrder(int aNode, std::vector<int>& aOrder) const;
    void AppendSelectionParts(int aNode, const QString& aAll, QStringList& aParts) const;

    std::vector<TMeetnetNode> FNodes;
    std::vector<int> FRoots;
};

// Reads the networks of MEETNET into aTree: the top-level networks, below each the networks that
// belong to it, recursively, every level ordered by NAAM.
void ReadMeetnetTree(TDACDatabase* aDB, TMeetnetTree& aTree);
