#include "../BenchSupport.h"

#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenPreparation.h"
#include "TTrendScreenSource.h"
#include "TfrmTrendScreen.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double OpenSeconds(const TMeetWaardenCached& aStore, TAnalysisDataSource& aSource,
                   const TTrendScreenCriteria& aCriteria, TTrendScreenPreparation* aPreparation = nullptr) {
    TfrmTrendScreen form;
    form.SetMeetWaarden(&aStore);
    form.SetReferentie(0.1, QStringLiteral("Norm"));
    form.SetScreen(&aSource, aCriteria);
    form.SetPreparation(aPreparation);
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
// the verdicts) against the store's first ApplySelection of it, in paired rounds: the first screen of a
// store, which reads the codes and screens every tube, and the screen again, which concludes what the
// store kept of the first. And the window on that screen against the same window on a store of a
// substance without results (nothing to read or screen): opened first on a store after the main window's
// preparation of it has ended (and that preparation's own time), opened first on a store with nothing
// prepared, and opened again.
void RunTrendScreenBenchmark() {
    const TBenchLanguages languages;
    TBenchDemo demo = OpenBenchDemo();
    const int64_t stofID = demo.LargestStofID;
    TDACAnalysisDataSource source(demo.DB.get());
    const auto chosen = [&] {
        auto store = std::make_unique<TMeetWaardenCached>(&source);
        Choose(*store, stofID);
        return store;
    };
    std::vector<double> ratios;
    double apply = 1e300, screen = 1e300, again = 1e300;
    size_t tubes = 0;
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<TMeetWaardenCached> fresh;
        const double a = TimeSeconds([&] { fresh = chosen(); });
        const double s = TimeSeconds([&] {
            tubes = ScreenOfStore(*fresh, source, {}, {0, 0.1}).Result.Rows.size();
        });
        const double k = TimeSeconds([&] { ScreenOfStore(*fresh, source, {}, {0, 0.1}); });
        apply = std::min(apply, a);
        screen = std::min(screen, s);
        again = std::min(again, k);
        ratios.push_back(s / a);
    }
    PrintFigure(QStringLiteral("trend_screen_tubes"), static_cast<double>(tubes));
    PrintFigure(QStringLiteral("trend_screen_apply_ms"), apply * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_ms"), screen * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_vs_apply_ratio"), MedianRatio(ratios));
    PrintFigure(QStringLiteral("trend_screen_again_ms"), again * 1000.0);

    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "trend_screen: no widget application, the open figures are left out\n");
        return;
    }
    TTrendScreenCriteria full;
    full.StofID = stofID;
    full.StofName = QStringLiteral("largest");
    full.Reference = 0.1;
    // The empty window: a substance without results, so that nothing is screened.
    TTrendScreenCriteria empty = full;
    empty.StofID = -1;
    const auto emptyChosen = [&] {
        auto store = std::make_unique<TMeetWaardenCached>(&source);
        Choose(*store, -1);
        return store;
    };
    // First opens, each window on a store of its own. As the user meets it: the store as the main window
    // leaves it after a load, with the preparation it then starts (the same routine, on the selection's
    // last year) ended before the window opens. Cold: nothing prepared, the window screens by itself.
    TTrendScreenCriteria prepared = full;
    std::vector<double> firstRatios, coldRatios, prepareTimes;
    double firstOpen = 1e300, coldOpen = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double e = OpenSeconds(*emptyChosen(), source, empty);
        const std::unique_ptr<TMeetWaardenCached> loaded = chosen();
        prepared.LastYear = loaded->MonsterJaarMax();
        TTrendScreenPreparation preparation;
        prepareTimes.push_back(TimeSeconds([&] {
            preparation.Start(*loaded, demo.DB.get(), prepared.LastYear);
            preparation.Await(*loaded);
        }));
        const double f = OpenSeconds(*loaded, source, prepared, &preparation);
        const double c = OpenSeconds(*chosen(), source, full);
        firstOpen = std::min(firstOpen, f);
        coldOpen = std::min(coldOpen, c);
        firstRatios.push_back(f / e);
        coldRatios.push_back(c / e);
    }
    std::sort(prepareTimes.begin(), prepareTimes.end());
    PrintFigure(QStringLiteral("trend_screen_prepare_ms"), prepareTimes[prepareTimes.size() / 2] * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_window_open_ms"), firstOpen * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_window_open_vs_empty_ratio"), MedianRatio(firstRatios));
    PrintFigure(QStringLiteral("trend_screen_window_cold_open_ms"), coldOpen * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_window_cold_open_vs_empty_ratio"), MedianRatio(coldRatios));
    // Later opens on the store the main window holds, after a first.
    const std::unique_ptr<TMeetWaardenCached> store = chosen();
    const std::unique_ptr<TMeetWaardenCached> emptyStore = emptyChosen();
    OpenSeconds(*emptyStore, source, empty);
    OpenSeconds(*store, source, full);
    std::vector<double> openRatios;
    double fullOpen = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double e = OpenSeconds(*emptyStore, source, empty);
        const double f = OpenSeconds(*store, source, full);
        fullOpen = std::min(fullOpen, f);
        openRatios.push_back(f / e);
    }
    PrintFigure(QStringLiteral("trend_screen_window_reopen_ms"), fullOpen * 1000.0);
    PrintFigure(QStringLiteral("trend_screen_window_reopen_vs_empty_ratio"), MedianRatio(openRatios));
}
