/*
 * Derives the classes from the given wells on each call and leaves the plotting to the base form.
 */
#include "TfrmPlotPutMeetwaarden.h"

TfrmPlotPutMeetwaarden::TfrmPlotPutMeetwaarden()
    : TSpatialPlotForm(
          {{"TfrmPlotPutMeetwaarden", "ED95DAD3-3671-4D67-8B32-258C2B36B872", {463, 781}}, false}) {
    FormCreate();
}

std::vector<TSpatialPlotClass> TfrmPlotPutMeetwaarden::Classes(const TPuttenList& aPutten) const {
    return PlotPutMeetwaardenClasses(aPutten);
}
