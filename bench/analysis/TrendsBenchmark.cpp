/*
 * Times the censored trend calculation for a whole substance, for its bare arithmetic and in the
 * window that shows it, and prints each as a named figure. The tubes loaded for the all-tubes
 * timing are kept: the kernel timing computes them again, and the well for the window is picked
 * from them. Two figures are ratios against work timed in the same run, which makes them less
 * dependent on the machine. The window part comes last because it needs a widget application;
 * without one the earlier figures are already printed.
 */
#include "../BenchSupport.h"

#include "CensoredTrend.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaardenCached.h"
#include "TTubeTrends.h"
#include "TfrmTijdreeks.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// 1 000 monthly results, log-normal, about half below one of two limits that drop over time.
TTrendSeries LongSeries() {
    std::mt19937 random(7);
    std::lognormal_distribution<double> value(-1.0, 1.0);
    TTrendSeries series;
    for (int i = 0; i < 1000; ++i) {
        // A value below the limit is stored as the limit itself with the flag set: at i = 600 a
        // draw of 0.1 grows by 1.3 to 0.13, under 0.2, and becomes 0.2 at time 2040.
        const double limit = i < 500 ? 0.5 : 0.2;
        const double v = value(random) * (1 + 0.0005 * i);
        series.push_back({1990 + i / 12.0, std::max(v, limit), v < limit, 0});
    }
    return series;
}

double OpenSeconds(const TMeetWaardenCached& aStore, TAnalysisDataSource& aSource, int64_t aStofID,
                   int64_t aPutID) {
    TfrmTijdreeks form;
    form.SetMeetWaarden(&aStore);
    form.SetReferentie(0.1, QStringLiteral("Norm"));
    form.SetPut(&aSource, aStofID, aPutID, QString::number(aPutID));
    return OpenFormSeconds(form);
}

} // namespace

// The trend test and slope of every tube of the largest substance (loaded with their dates) against the
// store's first ApplySelection of it (which loads it too); the kernel on one tube of 1 000 results; and
// the time-series window on the well with the most results against the same window on a well without.
void RunTrendsBenchmark() {
    const TBenchLanguages languages;
    TBenchDemo demo = OpenBenchDemo();
    std::unique_ptr<TDACDatabase>& db = demo.DB;
    const int64_t stofID = demo.LargestStofID;
    TDACAnalysisDataSource source(db.get());
    // The store is built inside the timed action, so that each run pays for a first load.
    const double apply = BestSeconds(3, [&] {
        TMeetWaardenCached fresh(&source);
        fresh.AddSelectionStof(stofID);
        fresh.SetPutTypeSelection(0);
        fresh.ApplySelection();
    });
    std::vector<TTubeTrend> tubes;
    const double all = BestSeconds(3, [&] { tubes = TTubeTrends::ForAll(source, stofID, false); });
    const double kernel = BestSeconds(3, [&] {
        for (TTubeTrend& tube : tubes)
            TTubeTrends::Compute(tube, false);
    });
    // A well is chosen by its largest single tube, not by the sum over its tubes; on a tie the
    // first one stays.
    size_t largest = 0;
    int64_t busiestPut = 0;
    for (const TTubeTrend& tube : tubes)
        if (tube.Results.size() > largest) {
            largest = tube.Results.size();
            busiestPut = tube.PutID;
        }
    PrintFigure(QStringLiteral("trend_tubes"), static_cast<double>(tubes.size()));
    PrintFigure(QStringLiteral("trend_largest_tube_results"), static_cast<double>(largest));
    PrintFigure(QStringLiteral("trend_apply_ms"), apply * 1000.0);
    PrintFigure(QStringLiteral("trend_all_tubes_ms"), all * 1000.0);
    PrintFigure(QStringLiteral("trend_all_tubes_kernel_ms"), kernel * 1000.0);
    PrintFigure(QStringLiteral("trend_all_tubes_vs_apply_ratio"), all / apply);

    const TTrendSeries series = LongSeries();
    const double perTube = BestSeconds(5, [&] { CensoredTrend(series); });
    PrintFigure(QStringLiteral("trend_tube_1000_results_ms"), perTube * 1000.0);

    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "trends: no widget application, the open figures are left out\n");
        return;
    }
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(stofID);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    // Both windows open in each round, so that a slow spell can touch both, and the best time of
    // each is kept.
    double empty = 1e300, full = 1e300;
    for (int round = 0; round < 5; ++round) {
        empty = std::min(empty, OpenSeconds(store, source, stofID, -1));
        full = std::min(full, OpenSeconds(store, source, stofID, busiestPut));
    }
    PrintFigure(QStringLiteral("trend_window_open_ms"), full * 1000.0);
    PrintFigure(QStringLiteral("trend_window_open_vs_empty_ratio"), full / empty);
}
