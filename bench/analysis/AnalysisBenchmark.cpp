/*
 * Measures the analysis store and the aggregator without a database, on generated numbers.
 * SyntheticSource answers the store's queries with SyntheticRows, which computes each value from
 * the row number, so no rows are kept in memory beside the store's own. RunAnalysisBenchmark
 * prints percentiles against a full sort, then the time for loading, selecting and counting per
 * record, and last the memory of a large substance. Generation is part of the load time.
 */
#include "../BenchSupport.h"

#include "TAggregator.h"
#include "TAnalysisDataSource.h"
#include "TMeetWaarden.h"
#include "TMeetWaardenCached.h"
#include "TMeetnetIDsTable.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kValues = 1000000;
constexpr int kRecords = 500000;
// Shared by both kinds of rows: 500000 records over 8000 wells give a well 62 or 63 values, and
// the network rows are two per well, 16000 in total.
constexpr int kWells = 8000;

// Rows generated in memory, so the figures measure the store and not the engine.
class SyntheticRows : public TAnalysisRowSource {
public:
    // With aNetworks the rows tie wells to networks and aRecords has no effect; otherwise they are
    // measurements.
    SyntheticRows(bool aNetworks, int32_t aRecords) : FNetworks(aNetworks), FRecords(aRecords) {}
    int32_t RowCount() override { return FNetworks ? kWells * 2 : FRecords; }
    int32_t ColumnIndex(const QString& aName) const override {
        // A column's index is its place in this list, and the case numbers below rely on it: a
        // change in the order of MeetwaardenColumns needs the same change there. A name outside
        // the list gives -1.
        static const QStringList columns = TMeetWaarden::MeetwaardenColumns() + QStringList{"MEETNETID"};
        return static_cast<int32_t>(columns.indexOf(aName));
    }
    // FRow starts at -1, so the first call moves to row 0, and values may be read only after a
    // call that returned true.
    bool Next() override { return ++FRow < RowCount(); }
    bool IsNull(int32_t aColumn) const override { return aColumn == 11; }
    int64_t AsInt64(int32_t aColumn) const override {
        // Network rows 10 and 11 belong to well 5, as do measurement rows 5, 8005 and 16005, so
        // the two queries agree on the well numbers.
        const int64_t well = FNetworks ? FRow / 2 : FRow % kWells;
        switch (aColumn) {
        case 0:
            return well;
        case 1:
            // With 8000 wells neither remainder here or in the next case wraps: well 7999 gives
            // 260969 and 601963, so no two wells share a position.
            return 13000 + well * 31 % 265000;
        case 2:
            return 306000 + well * 37 % 310000;
        case 3:
            return well % 50 == 0 ? 1 : 0;
        case 4:
            // Three numbers per well that no other well uses: rows 5, 8005 and 16005 of well 5
            // give 17, 16 and 15.
            return well * 3 + FRow % 3;
        case 7:
            return FRow;
        case 8:
            return 1990 + FRow % 34;
        case 12:
            // In the network rows, well 5 gets 6 from its even row and 4 from its odd one; well 3
            // gets 4 twice, so duplicates occur too.
            return FRow % 2 == 0 ? well % 12 + 1 : 4;
        default:
            return 0;
        }
    }
    double AsDouble(int32_t aColumn) const override {
        if (aColumn == 5)
            return (FRow % kWells) % 20;
        if (aColumn == 6)
            return (FRow % kWells) % 20 + 2.0;
        // Repeats after 997 rows and runs from about 0.018 to about 14, spread evenly on a
        // logarithmic scale.
        return std::exp((FRow % 997) / 150.0 - 4.0);
    }
    QString AsString(int32_t) const override {
        return FRow % 4 == 0 ? QStringLiteral("V") : QStringLiteral("D");
    }
    TDateTime AsDateTime(int32_t) const override { return 0; }

private:
    bool FNetworks;
    int32_t FRecords;
    int32_t FRow = -1;
};

class SyntheticSource : public TAnalysisDataSource {
public:
    explicit SyntheticSource(int32_t aRecords = kRecords) : FRecords(aRecords) {}
    bool Connected() const override { return true; }
    std::unique_ptr<TAnalysisRowSource> OpenQuery(const QString& aSQL) override {
        // The statement's text decides: the network table's own SQL gets network rows, any other
        // query gets measurements.
        return std::make_unique<SyntheticRows>(aSQL == TMeetnetIDsTable::SQL(), FRecords);
    }
    QString StofNaam(int64_t) override { return QString(); }

private:
    int32_t FRecords;
};

void PercentileFigures() {
    // A fixed seed, so that runs compare the same series of numbers.
    std::mt19937_64 random(7);
    std::lognormal_distribution<double> concentration(-3, 1.5);
    std::vector<double> values(kValues);
    for (double& v : values)
        v = concentration(random);
    TAggregator aggregator;
    for (double v : values)
        aggregator.Add(v);
    // Uses the results, so that the timed work cannot be optimised away. The values are positive,
    // so the line that prints it at the end normally stays silent.
    double sink = 0;
    const double percentiles =
        TimeSeconds([&] { sink += aggregator.Percentile(50) + aggregator.Percentile(90); });
    const double sorting = TimeSeconds([&] {
        // The copy is part of the sorting time, and it leaves the values in their random order.
        std::vector<double> copy = values;
        std::sort(copy.begin(), copy.end());
        sink += copy[copy.size() / 2];
    });
    PrintFigure("percentile_vs_sort_ratio", percentiles / sorting);
    if (sink == 0)
        PrintFigure("percentile_sink", sink);
}

void StoreFigures() {
    SyntheticSource source;
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(0);
    // The first ApplySelection also loads the records, so this is the load; the rounds further
    // down select among records already in memory.
    const double load = TimeSeconds([&] { store.ApplySelection(); });
    PrintFigure("store_load_ns_per_record", load * 1e9 / store.Count());
    PrintFigure("store_bytes_per_record", static_cast<double>(store.MemoryBytes()) / store.Count());

    TInt64List networks;
    networks.Add(3);
    networks.Add(4);
    int32_t sink = 0;
    const int rounds = 20;
    const double apply = TimeSeconds([&] {
        for (int i = 0; i < rounds; ++i) {
            store.ClearSelections();
            store.AddSelectionStof(1);
            store.SetPutTypeSelection(0);
            // The first year runs from 2000 to 2004 and starts again, so that no round has the
            // criteria of the one before and could reuse its result.
            store.SetSelectionPeriode(2000 + i % 5, 2015);
            store.SetSelectionFilterDiepte(1, 15);
            store.SetSelectionMeetnetID(&networks, QStringLiteral("3, 4"));
            store.ApplySelection();
            sink += store.CountSelected();
        }
    });
    PrintFigure("apply_selection_synthetic_ns_per_record", apply * 1e9 / rounds / store.Count());
    // The counts a statistics window reads after a change of the selection.
    const double counts = TimeSeconds([&] {
        sink += store.CountSelectedPutten() + store.CountSelectedBuizen() +
                store.CountSelectedByConcentrationType(TConcentratieType::ctMeasured_V) +
                store.CountSelectedByConcentrationType(TConcentratieType::ctBelowDetection_D);
        sink += static_cast<int32_t>(
            store.FreqPercSelectedByConcentrationType({TConcentratieType::ctMeasured_V}, 90));
    });
    PrintFigure("window_counts_ns_per_record", counts * 1e9 / store.Count());
    if (sink == 0)
        PrintFigure("store_sink", sink);
}

} // namespace

// A substance of 1 500 000 values, ten times the largest of the 3 000 000-value demo, loaded and
// selected: the memory the store holds for it.
void LargeSubstanceFigures() {
    constexpr int32_t values = 1500000;
    SyntheticSource source(values);
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    // The count and the percentile are asked for before the memory is read, so that the figure
    // describes a store in use by a window.
    store.CountSelectedPutten();
    store.FreqPercSelectedByConcentrationType({TConcentratieType::ctMeasured_V}, 90);
    PrintFigure("store_1500000_values_records", store.Count());
    PrintFigure("store_1500000_values_mb", static_cast<double>(store.MemoryBytes()) / (1024.0 * 1024.0));
}

void RunAnalysisBenchmark() {
    PercentileFigures();
    StoreFigures();
    LargeSubstanceFigures();
}
