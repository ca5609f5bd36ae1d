/*
 * Measures how long the descriptive windows take to compute their figures and to open, on the
 * demo's largest substance. One store is loaded and shared by every step: its selection is set and
 * applied, one ApplySelection is timed as the yardstick, the figure functions are timed against
 * it, and last the windows are opened on the full and on an empty period. The order matters,
 * because the figure functions read whatever selection the store holds and the window openings
 * change it.
 */
#include "../BenchSupport.h"

#include "DescriptiveFigures.h"
#include "Exception.h"
#include "TAnalysisForm.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TInt64List.h"
#include "TMeetWaardenCached.h"
#include "TfrmDescriptiveChart1.h"
#include "TfrmDescriptiveChart2.h"
#include "TfrmDescriptiveStatistics.h"
#include "TfrmFrequencyChart.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Seconds from showing the window to its content, offscreen.
template <class TForm> double OpenSeconds(const TMeetWaardenCached& aStore) {
    TForm form;
    form.TAnalysisForm::SetMeetWaarden(&aStore);
    form.SetReferentie(0.1, QStringLiteral("Norm"));
    return OpenFormSeconds(form);
}

// Alternates the two selections over three rounds, so that a slow spell of the machine can touch
// both sides, and keeps the fastest opening of each. With 0.120 s full and 0.040 s empty it prints
// 120 ms and a ratio of 3.
template <class TForm> void PrintOpen(const char* aName, TMeetWaardenCached& aStore) {
    // Read before the lambda below changes the period, since each round rebuilds the full
    // selection from these two years.
    const int32_t beginJaar = aStore.MonsterJaarMin();
    const int32_t eindJaar = aStore.MonsterJaarMax();
    // The whole substance, or a period without samples.
    const auto select = [&](bool aNothing) {
        aStore.SetSelectionPeriode(aNothing ? 1800 : beginJaar, aNothing ? 1800 : eindJaar);
        aStore.ApplySelection();
    };
    double full = 1e300;
    double empty = 1e300;
    for (int round = 0; round < 3; ++round) {
        select(false);
        full = std::min(full, OpenSeconds<TForm>(aStore));
        select(true);
        empty = std::min(empty, OpenSeconds<TForm>(aStore));
    }
    PrintFigure(QStringLiteral("%1_open_ms").arg(QLatin1String(aName)), full * 1000.0);
    PrintFigure(QStringLiteral("%1_open_vs_empty_ratio").arg(QLatin1String(aName)), full / empty);
    // The last round ends on the empty period; this puts the store back on the full one for the
    // next window.
    select(false);
}

} // namespace

void RunAnalysisWindowsBenchmark() {
    TBenchDemo demo = OpenBenchDemo();
    std::unique_ptr<TDACDatabase>& db = demo.DB;
    const int64_t stofID = demo.LargestStofID;
    std::vector<int64_t> meetnetIDs;
    {
        std::unique_ptr<TDACQuery> query =
            db->OpenQuery(QStringLiteral("SELECT MEETNETID FROM MEETNET ORDER BY MEETNETID"));
        for (; !query->Eof(); query->Next())
            meetnetIDs.push_back(query->ValInt64(0));
    }
    TDACAnalysisDataSource source(db.get());
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(stofID);
    store.SetPutTypeSelection(0);
    store.ApplySelection(); // loads the substance
    // The selection as the main window makes it for wells: the whole period and every network.
    TInt64List networks;
    for (int64_t id : meetnetIDs)
        networks.Add(id);
    store.SetSelectionPeriode(store.MonsterJaarMin(), store.MonsterJaarMax());
    store.SetSelectionMeetnetID(&networks, QStringLiteral("all"));
    store.ApplySelection();
    PrintFigure(QStringLiteral("analysis_windows_records"), store.Count());
    PrintFigure(QStringLiteral("analysis_windows_selected_records"), store.CountSelected());

    const double ref = 0.1;
    // The substance is already loaded here, so the nine runs time the selecting without the
    // fetching.
    const double apply = BestSeconds(9, [&] { store.ApplySelection(); });
    PrintFigure(QStringLiteral("analysis_windows_apply_ms"), apply * 1000.0);
    // Works on the selection applied above and divides by apply, which makes the figure a multiple
    // of one selection pass: 6 ms of figures against a 2 ms pass prints 3.
    const auto figures = [&](const char* aName, const std::function<void()>& aFigures) {
        PrintFigure(QStringLiteral("%1_figures_vs_apply_ratio").arg(QLatin1String(aName)),
                    BestSeconds(9, aFigures) / apply);
    };
    figures("descriptive_statistics",
            [&] { DescriptiveStatisticsTable(store, ref, QStringLiteral("Norm")); });
    figures("descriptive_chart1", [&] { ResultsPerCategory(store, ref); });
    figures("descriptive_chart2", [&] {
        PuttenPerCategory(store, ref);
        BuizenPerCategory(store, ref);
    });
    figures("frequency_chart", [&] { FrequencyCurve(store, ref); });

    PrintOpen<TfrmDescriptiveStatistics>("descriptive_statistics", store);
    PrintOpen<TfrmDescriptiveChart1>("descriptive_chart1", store);
    PrintOpen<TfrmDescriptiveChart2>("descriptive_chart2", store);
    PrintOpen<TfrmFrequencyChart>("frequency_chart", store);
}
