/*
 * Times the per-year and network-group windows for the largest substance of the demo. One store
 * serves the whole run: its full selection is the basis for the computed figures, and the opening
 * figures then switch it between a selection without values and the full one. Computing is set
 * against one ApplySelection, opening against the same window when empty.
 */
#include "../BenchSupport.h"

#include "Exception.h"
#include "PerJaarFigures.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaardenCached.h"
#include "TfrmMeetnetGroepStatistics.h"
#include "TfrmMeetresultatenPerJaar.h"
#include "TfrmMeetresultatenStatisticsPerJaar.h"
#include "TfrmStatisticsPerJaar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// From show to content ready, offscreen; the window is closed afterwards.
template <class TForm> double OpenSeconds(const TMeetWaardenCached& aStore) {
    // The form is built and given its data before OpenFormSeconds starts its timer, so the time
    // covers showing and filling only.
    TForm form;
    form.SetMeetWaarden(&aStore);
    form.SetReferentie(0.1, QStringLiteral("Norm"));
    return OpenFormSeconds(form);
}

void Select(TMeetWaardenCached& aStore, int64_t aStofID, bool aNothing) {
    // Cleared first, so that the period of an earlier empty selection does not remain: without
    // aNothing no period is set, and all years count.
    aStore.ClearSelections();
    aStore.AddSelectionStof(aStofID);
    aStore.SetPutTypeSelection(0);
    if (aNothing)
        aStore.SetSelectionPeriode(1800, 1801);
    aStore.ApplySelection();
}

template <class TForm> void PrintOpenFigures(const char* aName, TMeetWaardenCached& aStore, int64_t aStofID) {
    // The empty rounds go first, so that the store is left on the full selection. The ratio shows
    // what the values add to opening: 60 ms full against 40 ms empty prints 1.500.
    Select(aStore, aStofID, true);
    double empty = 1e300;
    for (int round = 0; round < 5; ++round)
        empty = std::min(empty, OpenSeconds<TForm>(aStore));
    Select(aStore, aStofID, false);
    double full = 1e300;
    for (int round = 0; round < 5; ++round)
        full = std::min(full, OpenSeconds<TForm>(aStore));
    PrintFigure(QStringLiteral("%1_open_ms").arg(aName), full * 1000.0);
    PrintFigure(QStringLiteral("%1_open_vs_empty_ratio").arg(aName), full / empty);
}

} // namespace

// The figures of the per-year and network-group windows for the largest substance (type PUT, every
// year) against one ApplySelection of it, and their windows opened offscreen against the same windows
// on a selection without values.
void RunPerJaarWindowsBenchmark() {
    const TBenchLanguages languages;
    TBenchDemo demo = OpenBenchDemo();
    std::unique_ptr<TDACDatabase>& db = demo.DB;
    const int64_t stofID = demo.LargestStofID;
    // The source uses the connection in demo and the store uses the source, so they are declared
    // in this order and destroyed in the reverse one.
    TDACAnalysisDataSource source(db.get());
    TMeetWaardenCached store(&source);
    Select(store, stofID, false);
    const double apply = BestSeconds(9, [&] { store.ApplySelection(); });
    PrintFigure(QStringLiteral("per_jaar_selected_records"), store.CountSelected());
    // Both end years count: 1990 to 2023 is 34 years.
    PrintFigure(QStringLiteral("per_jaar_years"), store.MonsterJaarMax() - store.MonsterJaarMin() + 1);
    PrintFigure(QStringLiteral("per_jaar_apply_ms"), apply * 1000.0);

    // The functions hold the store by reference and compute on whatever is selected when they run,
    // here the full selection made above.
    const std::vector<std::pair<const char*, std::function<void()>>> figures = {
        {"TfrmMeetresultatenPerJaar",
         [&] { MeetresultatenPerJaarFigures(store, 0.1, QStringLiteral("Norm")); }},
        {"TfrmMeetresultatenStatisticsPerJaar", [&] { MeetresultatenStatisticsPerJaarFigures(store); }},
        {"TfrmStatisticsPerJaar", [&] { StatisticsPerJaarFigures(store); }},
        {"TfrmMeetnetGroepStatistics", [&] { MeetnetGroepStatisticsFigures(store); }},
    };
    for (const auto& [name, compute] : figures) {
        const double seconds = BestSeconds(9, compute);
        PrintFigure(QStringLiteral("%1_figures_ms").arg(name), seconds * 1000.0);
        PrintFigure(QStringLiteral("%1_figures_vs_apply_ratio").arg(name), seconds / apply);
    }

    // The cast gives null when the application object is not a QApplication, and widgets cannot be
    // made without one; the computed figures are already printed by then.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "per_jaar_windows: no widget application, the open figures are left out\n");
        return;
    }
    PrintOpenFigures<TfrmMeetresultatenPerJaar>("TfrmMeetresultatenPerJaar", store, stofID);
    PrintOpenFigures<TfrmMeetresultatenStatisticsPerJaar>("TfrmMeetresultatenStatisticsPerJaar", store,
                                                          stofID);
    PrintOpenFigures<TfrmStatisticsPerJaar>("TfrmStatisticsPerJaar", store, stofID);
    PrintOpenFigures<TfrmMeetnetGroepStatistics>("TfrmMeetnetGroepStatistics", store, stofID);
}
