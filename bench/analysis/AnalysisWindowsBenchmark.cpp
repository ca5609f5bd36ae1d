/*
 * Times the descriptive statistics and frequency windows on the largest substance of the demo,
 * first the figures behind them and then their opening. The figures are given as a ratio to one
 * ApplySelection on the same store, which makes them less dependent on the machine's speed. The
 * language file is loaded first and stays for the whole run, as the windows take their texts from
 * it.
 */
#include "../BenchSupport.h"
#include "AnalysisWindowOpen.h"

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

void RunAnalysisWindowsBenchmark() {
    const TBenchLanguages languages;
    TLargestSubstanceSelection selection;
    TMeetWaardenCached& store = *selection.Store;
    PrintFigure(QStringLiteral("analysis_windows_records"), store.Count());
    PrintFigure(QStringLiteral("analysis_windows_selected_records"), store.CountSelected());

    const double ref = 0.1;
    const double apply = BestSeconds(9, [&] { store.ApplySelection(); });
    PrintFigure(QStringLiteral("analysis_windows_apply_ms"), apply * 1000.0);
    const auto figures = [&](const char* aName, const std::function<void()>& aFigures) {
        // The best of nine against the best of nine: figures of 10 ms beside a selection of 5 ms
        // print 2.000.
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

    // These come after the figures because PrintOpen changes the period and applies it again; it
    // ends on the whole period, so the next window starts from the full selection.
    PrintOpen<TfrmDescriptiveStatistics>("descriptive_statistics", store);
    PrintOpen<TfrmDescriptiveChart1>("descriptive_chart1", store);
    PrintOpen<TfrmDescriptiveChart2>("descriptive_chart2", store);
    PrintOpen<TfrmFrequencyChart>("frequency_chart", store);
}
