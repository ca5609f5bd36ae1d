#include "MainActions.h"

#include "AnalysisFormOpener.h"
#include "ExportAction.h"
#include "TfrmDescriptiveChart1.h"
#include "TfrmDescriptiveChart2.h"
#include "TfrmDescriptiveStatistics.h"
#include "TfrmFrequencyChart.h"

// One line per item; each feature puts its opener here as it lands.
TMainAction FindMainAction(TActionBox aBox, int aItem) {
    switch (aBox) {
    case TActionBox::abDescriptiveStatistics:
        switch (aItem) {
        case 1:
            return AnalysisFormAction<TfrmDescriptiveStatistics>();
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
            return {}; // filters per well
        case 2:
            return {}; // values per well
        case 3:
            return {}; // measured values per well
        case 4:
            return {}; // highest measured value per well
        }
        break;
    case TActionBox::abTemporalDistribution:
        switch (aItem) {
        case 1:
            return {}; // network group statistics
        case 2:
            return {}; // values per year
        case 3:
            return {}; // statistics of values per year
        case 4:
            return {}; // statistics per year
        }
        break;
    case TActionBox::abRegistration:
        switch (aItem) {
        case 1:
            return {}; // registration report
        }
        break;
    case TActionBox::abExport:
        switch (aItem) {
        case 1:
            return RunExportAction; // workbook export 1
        case 2:
            return RunExportAction; // workbook export 2
        case 3:
            return RunExportAction; // workbook export 3
        }
        break;
    }
    return {};
}
