/*
 * Packs the (well, network) rows into one flat array with a block per well: the number of
 * networks, then their IDs. Load hands the rows to FromPairs, which counts, lays out and fills the
 * blocks. MeetnetIDs then wraps a pointer to a block, so the table must live as long as the lists
 * taken from it.
 */
#include "TMeetnetIDsTable.h"

#include "TAnalysisDataSource.h"

QString TMeetnetIDsTable::SQL() {
    // No ORDER BY: a well's rows then come in the same order as a query filtered on that well.
    return QStringLiteral("SELECT PUTID,MEETNETID FROM PUTXMEETNET");
}

std::shared_ptr<const TMeetnetIDsTable> TMeetnetIDsTable::Load(TAnalysisDataSource& aDB) {
    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(SQL());
    const int32_t putColumn = rows->ColumnIndex(QStringLiteral("PUTID"));
    const int32_t meetnetColumn = rows->ColumnIndex(QStringLiteral("MEETNETID"));
    std::vector<std::pair<int64_t, int64_t>> pairs;
    while (rows->Next())
        pairs.emplace_back(rows->AsInt64(putColumn), rows->AsInt64(meetnetColumn));
    return FromPairs(pairs);
}

std::shared_ptr<const TMeetnetIDsTable>
TMeetnetIDsTable::FromPairs(const std::vector<std::pair<int64_t, int64_t>>& aPairs) {
    // Count per well first, so every block can be laid out once in one array.
    std::unordered_map<int64_t, int64_t> counts;
    std::vector<int64_t> wellOrder;
    for (const auto& [putID, meetnetID] : aPairs) {
        auto [it, inserted] = counts.try_emplace(putID, 0);
        if (inserted)
            wellOrder.push_back(putID);
        ++it->second;
    }
    auto table = std::make_shared<TMeetnetIDsTable>();
    // One cell per row plus a count cell per well. The rows (7,1), (9,2), (7,3) need 5 cells, put
    // well 7 at offset 0 and well 9 at 3, and end as 2,1,3,1,2.
    table->FBlocks.resize(aPairs.size() + wellOrder.size());
    table->FOffsets.reserve(wellOrder.size());
    size_t offset = 0;
    for (int64_t putID : wellOrder) {
        table->FOffsets.emplace(putID, offset);
        table->FBlocks[offset] = 0;
        offset += 1 + static_cast<size_t>(counts[putID]);
    }
    for (const auto& [putID, meetnetID] : aPairs) {
        const size_t block = table->FOffsets[putID];
        // The count cell doubles as the write position: it starts at 0 and ends at the well's
        // total. Repeated rows are kept.
        int64_t& count = table->FBlocks[block];
        table->FBlocks[block + 1 + static_cast<size_t>(count)] = meetnetID;
        ++count;
    }
    return table;
}

TMeetnetIDs TMeetnetIDsTable::MeetnetIDs(int64_t aPutID) const {
    const auto it = FOffsets.find(aPutID);
    if (it == FOffsets.end())
        return TMeetnetIDs();
    return TMeetnetIDs(FBlocks.data() + it->second);
}

// An estimate: a map node is taken to cost its pair plus two pointers.
size_t TMeetnetIDsTable::MemoryBytes() const {
    return sizeof(*this) + FBlocks.capacity() * sizeof(int64_t) +
           FOffsets.size() * (sizeof(std::pair<int64_t, size_t>) + 2 * sizeof(void*)) +
           FOffsets.bucket_count() * sizeof(void*);
}
