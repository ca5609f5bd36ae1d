#pragma once

#include "IntegerArrays.h"
#include "Singleton.h"
#include "TInt64List.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TDACDatabase;

// The groups of substances that are isomers of each other, from the "I" relations of STOFRELATIE.
// Re-created for every opened database; building it fails when a substance is in two groups.
class TIsomerRelations : public Singleton<TIsomerRelations> {
    friend class Singleton<TIsomerRelations>;

public:
    static constexpr const char* ClassName = "TIsomerRelations";

    // The IDs of the group that holds aStofID, in the order they joined it; empty when none does.
    T1DInt64Array LookupGroup(int64_t aStofID) const;
    int32_t GroupCount() const { return static_cast<int32_t>(FIsomerGroups.size()); }

    // The groups made from relations (STOFIDIN, STOFIDOUT) in their order: a relation between two
    // substances without a group makes a new group; one with a group takes the other in; groups are
    // never merged.
    static std::vector<TInt64List> BuildGroups(const std::vector<std::pair<int64_t, int64_t>>& aRelations);

private:
    explicit TIsomerRelations(TDACDatabase* aDBNotOwned);
    ~TIsomerRelations() = default;

    static int32_t GroupIndex(const std::vector<TInt64List>& aGroups, int64_t aStofID);

    TDACDatabase* FDBNotOwned;
    std::vector<TInt64List> FIsomerGroups;
};
