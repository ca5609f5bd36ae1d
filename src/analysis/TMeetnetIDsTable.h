#pragma once

#include "TMeetWaarde.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TAnalysisDataSource;

// The monitoring networks of every well, read with one query and kept as one block per well, so that
// all records of a well share one list (the same IDs in the same order as the well's own rows of
// PUTXMEETNET). Blocks never move once the table is built.
class TMeetnetIDsTable {
public:
    static constexpr const char* ClassName = "TMeetnetIDsTable";

    // Reads PUTXMEETNET through aDB.
    static std::shared_ptr<const TMeetnetIDsTable> Load(TAnalysisDataSource& aDB);
    // Builds the table from (PutID, MeetnetID) pairs in row order.
    static std::shared_ptr<const TMeetnetIDsTable>
    FromPairs(const std::vector<std::pair<int64_t, int64_t>>& aPairs);

    static QString SQL();

    // The networks of aPutID; empty when the well has none.
    TMeetnetIDs MeetnetIDs(int64_t aPutID) const;
    size_t MemoryBytes() const;

private:
    std::vector<int64_t> FBlocks;
    std::unordered_map<int64_t, size_t> FOffsets;
};
