#include "../BenchSupport.h"

#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenSource.h"
#include "TfrmTrendScreen.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double OpenSeconds(const TMeetWaardenCached& aStore, TAnalysisDataSource& aSource,
                   const TTrendScreenCriteria& aCriteria) {
    TfrmTrendScreen form;
    form.SetMeetWaarden(&aStore);
    form.SetReferentie(0.1, QStringLiteral("Norm"));
    form.SetScreen(&aSource, aCriteria);
    return OpenFormSeconds(form);
}

// The store as the main window holds it after choosing aStofID.
void Choose(TMeetWaardenCached& aStore, int64_t aStofID) {
    aStore.AddSelectionStof(aStofID);
    aStore.SetPutTypeSelection(0);
    aStore.ApplySelection();
}

} // namespace

// The screen of every tube of the largest substance (its input from the store the main window holds and
// the tubes' codes from the database, the yearly values, the test and slope per tube, the correction and
// the verdicts) against the store's first ApplySelection of it, in paired rounds; and the window on that
// screen against the same window on a store of a substance without results (nothing to read or screen).
void RunTrendScreenBenchmark() {
    TBenchDemo demo = OpenBenchDemo();
    const int64_t stofID = demo.LargestStofID;
    TDACAnalysisDataSource source(demo.DB.get());
    TMeetWaardenCached store(&source);
    Choose(store, stofID);
    std::vector<double> ratios;
    double apply = 1e300, screen = 1e300;
    size_t tubes = 0;
    for (int round = 0; round < 3; ++round) {
        const double a = TimeSeconds([&] {
            TMeetWaardenCached fresh(&source);
            Choose(fresh, stofID);
        });
        const double s = TimeSeconds([&] {
            tubes = ScreenOfStore(store, source, {}, {0, 0.1}).Result.Rows.size();
        });
        apply = std::min(apply, a);
        screen = std::min(screen, s);
        ratios.push_back(s / a);
    }
    PrintFigure(QStringLiteral("trend_screen_tubes"), static_cast<double>(tubes));
    PrintFigure(QStringLiteral("trend_screen_apply_ms"), apply * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_ms"), screen * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_vs_apply_ratio"), MedianRatio(ratios));

    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "trend_screen: no widget application, the open figures are left out\n");
        return;
    }
    TTrendScreenCriteria full;
    full.StofID = stofID;
    full.StofName = QStringLiteral("largest");
    full.Reference = 0.1;
    // The empty window: a substance without results, so that nothing is screened.
    TMeetWaardenCached emptyStore(&source);
    Choose(emptyStore, -1);
    TTrendScreenCriteria empty = full;
    empty.StofID = -1;
    std::vector<double> openRatios;
    double fullOpen = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double e = OpenSeconds(emptyStore, source, empty);
        const double f = OpenSeconds(store, source, full);
        fullOpen = std::min(fullOpen, f);
        openRatios.push_back(f / e);
    }
    PrintFigure(QStringLiteral("trend_screen_window_open_ms"), fullOpen * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_window_open_vs_empty_ratio"), MedianRatio(openRatios));
}
