/*
 * Lets the base form plot wells in classes that are requested without looking at the wells.
 */
#include "TfrmPlotFilters.h"

TfrmPlotFilters::TfrmPlotFilters()
    : TSpatialPlotForm({{"TfrmPlotFilters", "0B39496C-CFF5-450E-A257-0DB991F19CF1", {463, 781}}, true}) {
    FormCreate();
}

std::vector<TSpatialPlotClass> TfrmPlotFilters::Classes(const TPuttenList&) const {
    return PlotFiltersClasses();
}
