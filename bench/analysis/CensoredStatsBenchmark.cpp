#include "../BenchSupport.h"
#include "AnalysisWindowOpen.h"
#include "TCensoredStatistics.h"
#include "TfrmCensoredStatistics.h"

// The statistics of all results (Kaplan–Meier, ROS, lognormal fit and the reference figures) on the
// largest substance, against one ApplySelection of the same selection, and the window's opening as the
// other analysis windows measure it.
void RunCensoredStatsBenchmark() {
    const TBenchLanguages languages;
    TLargestSubstanceSelection selection;
    TMeetWaardenCached& store = *selection.Store;
    PrintFigure(QStringLiteral("censored_stats_selected_records"), store.CountSelected());
    // Every round changes the criteria (the period's end one year past the last sample and back, the
    // same records), so that no round can be answered from the previous one's marks.
    const int32_t beginJaar = store.MonsterJaarMin();
    const int32_t eindJaar = store.MonsterJaarMax();
    int round = 0;
    const double apply = BestSeconds(9, [&] {
        store.SetSelectionPeriode(beginJaar, eindJaar + (++round % 2));
        store.ApplySelection();
    });
    store.SetSelectionPeriode(beginJaar, eindJaar);
    store.ApplySelection();
    const double figures = BestSeconds(9, [&] { CensoredStatistics(store, 0.1); });
    PrintFigure(QStringLiteral("censored_stats_apply_ms"), apply * 1000.0);
    PrintFigure(QStringLiteral("censored_stats_ms"), figures * 1000.0);
    PrintFigure(QStringLiteral("censored_stats_vs_apply_ratio"), figures / apply);
    PrintOpen<TfrmCensoredStatistics>("censored_stats", store);
}
