/*
 * Turns the substance relations of type "I" into groups of substance IDs and answers which group
 * holds a given ID. The constructor reads the relations once and passes them as ID pairs to
 * BuildGroups; LookupGroup then searches the stored result. Both go through GroupIndex, which
 * insists that an ID sits in one group at most.
 */
#include "TIsomerRelations.h"

#include "Exception.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TdcStofRelatie.h"

TIsomerRelations::TIsomerRelations(TDACDatabase* aDBNotOwned) : FDBNotOwned(aDBNotOwned) {
    Assert(FDBNotOwned != nullptr, Format("%s.%s : %s", {ClassName, "Create", "DB not assigned"}));
    Assert(FDBNotOwned->Connected(), Format("%s.%s : %s", {ClassName, "Create", "DB not connected"}));
    TdcStofRelatie relaties(FDBNotOwned);
    relaties.SetFilter(QStringLiteral("STOFRELATIETYPECODE=%s"),
                       {TDACDatabase::QuotedStr(QStringLiteral("I"))});
    // The outcome of BuildGroups depends on the order of the pairs, so a fixed order gives the
    // same groups at every opening.
    relaties.SetOrderBy(QStringLiteral("STOFRELATIEID"));
    relaties.Open(omReplace);
    std::vector<std::pair<int64_t, int64_t>> pairs;
    for (int32_t i = relaties.First(); !relaties.Eof(i); i = relaties.Next(i))
        pairs.emplace_back(relaties.Item(i)->StofIDIn(), relaties.Item(i)->StofIDOut());
    relaties.Close();
    FIsomerGroups = BuildGroups(pairs);
}

// Returns -1 when no group holds the ID; the scan goes on after a hit so that a second one is
// noticed and raises.
int32_t TIsomerRelations::GroupIndex(const std::vector<TInt64List>& aGroups, int64_t aStofID) {
    int32_t found = -1;
    for (size_t i = 0; i < aGroups.size(); ++i) {
        if (aGroups[i].IndexOf(aStofID) < 0)
            continue;
        if (found >= 0)
            throw Exception(Format("Isomer (ID=%d) cannot be part of 2 or more groups", {aStofID}));
        found = static_cast<int32_t>(i);
    }
    return found;
}

std::vector<TInt64List>
TIsomerRelations::BuildGroups(const std::vector<std::pair<int64_t, int64_t>>& aRelations) {
    // The pairs (1,2), (3,4), (2,5) give {1,2,5} and {3,4}; a further (5,3) changes nothing, as
    // both IDs already have a group.
    std::vector<TInt64List> groups;
    for (const auto& [in, out] : aRelations) {
        const int32_t groupIn = GroupIndex(groups, in);
        const int32_t groupOut = GroupIndex(groups, out);
        if (groupIn < 0 && groupOut < 0) {
            TInt64List group;
            group.Add(in);
            group.Add(out);
            groups.push_back(std::move(group));
        } else if (groupIn >= 0 && groupOut < 0) {
            groups[groupIn].Add(out);
        } else if (groupIn < 0 && groupOut >= 0) {
            groups[groupOut].Add(in);
        }
    }
    return groups;
}

T1DInt64Array TIsomerRelations::LookupGroup(int64_t aStofID) const {
    const int32_t index = GroupIndex(FIsomerGroups, aStofID);
    return index < 0 ? T1DInt64Array() : FIsomerGroups[index].GetArray();
}
