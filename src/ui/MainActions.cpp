/*
 * Looks up the function that runs an item of one of the action boxes, with an outer switch on the
 * box and an inner switch on its 1-based item. Nothing opens during the lookup itself: the caller
 * gets a function and runs it later with its arguments. A pair without a case falls through to one
 * shared empty result, which tells the caller that the item has no action.
 */
#include "MainActions.h"

#include "AnalysisFormOpener.h"
#include "ExportAction.h"
#include "RegistrationAction.h"
#include "SpatialPlotAction.h"
#include "TfrmDescriptiveChart1.h"
#include "TfrmDescriptiveChart2.h"
#include "TfrmDescriptiveStatistics.h"
#include "TfrmFrequencyChart.h"
#include "TfrmMeetnetGroepStatistics.h"
#include "TfrmMeetresultatenPerJaar.h"
#include "TfrmMeetresultatenStatisticsPerJaar.h"
#include "TfrmPlotFilters.h"
#include "TfrmPlotPutMaxMeetwaarde.h"
#include "TfrmPlotPutMeetresultaten.h"
#include "TfrmPlotPutMeetwaarden.h"
#include "TfrmStatisticsPerJaar.h"

// One line per item; each feature puts its opener here as it lands.
TMainAction FindMainAction(TActionBox aBox, int aItem) {
    switch (aBox) {
    case TActionBox::abDescriptiveStatistics:
        switch (aItem) {
        case 1:
            return AnalysisFormAction<TfrmDescriptiveStatistics>();
        // The chart forms, items 2 to 4, take the WithStof opener and item 1 the plain one, so
        // pick the opener by form when copying a case.
        case 2:
            return AnalysisFormActionWithStof<TfrmDescriptiveChart1>();
        case 3:
            return AnalysisFormActionWithStof<TfrmDescriptiveChart2>();
        case 4:
            return AnalysisFormActionWithStof<TfrmFrequencyChart>();
        }
        break;
    case TActionBox::abSpatialDistribution:
        switch (aItem) {
        case 1:
            return SpatialPlotAction<TfrmPlotFilters>();
        case 2:
            return SpatialPlotAction<TfrmPlotPutMeetresultaten>();
        case 3:
            return SpatialPlotAction<TfrmPlotPutMeetwaarden>();
        case 4:
            return SpatialPlotAction<TfrmPlotPutMaxMeetwaarde>();
        }
        break;
    case TActionBox::abTemporalDistribution:
        switch (aItem) {
        case 1:
            return AnalysisFormAction<TfrmMeetnetGroepStatistics>(); // network group statistics
        case 2:
            return AnalysisFormAction<TfrmMeetresultatenPerJaar>(); // values per year
        case 3:
            return AnalysisFormAction<TfrmMeetresultatenStatisticsPerJaar>(); // statistics of values per year
        case 4:
            return AnalysisFormAction<TfrmStatisticsPerJaar>(); // statistics per year
        }
        break;
    case TActionBox::abRegistration:
        switch (aItem) {
        case 1:
            // The lambda captures nothing, so the returned function stays valid after this call.
            return [](const TMainActionArgs& aArgs) { RunRegistrationReport(aArgs); }; // registration report
        }
        break;
    case TActionBox::abExport:
        switch (aItem) {
        case 1:
            // The three items share one function; which export is meant is not settled here.
            return RunExportAction; // workbook export 1
        case 2:
            return RunExportAction; // workbook export 2
        case 3:
            return RunExportAction; // workbook export 3
        }
        break;
    }
    // Item 0 of a box ends here, as does item 2 of abRegistration.
    return {};
}
