/*
 * Fills the menu through three calls made in the order of its items; the time-series call gets
 * only aMain.
 */
#include "AnalysisMenu.h"

#include "CensoredStatisticsAction.h"
#include "TfrmMain_FRT.h"
#include "TimeSeriesLauncher.h"
#include "TrendScreenAction.h"

void InstallAnalysisMenu(TfrmMain_FRT& aMain, QMenu* aMenu,
                         const std::function<void(const TMainAction&)>& aRun) {
    AddCensoredStatisticsAction(&aMain, aMenu, aRun);
    InstallTimeSeries(aMain);
    AddTrendScreenAction(&aMain, aMenu, aRun);
}
