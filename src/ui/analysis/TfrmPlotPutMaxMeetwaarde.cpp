/*
 * Classifies wells against the form's current reference value and its text; the wells themselves
 * do not shape the classes.
 */
#include "TfrmPlotPutMaxMeetwaarde.h"

TfrmPlotPutMaxMeetwaarde::TfrmPlotPutMaxMeetwaarde()
    : TSpatialPlotForm(
          {{"TfrmPlotPutMaxMeetwaarde", "9C3FB55C-830B-472F-A9B2-B3DFCAD088F6", {463, 783}}, false}) {
    FormCreate();
}

std::vector<TSpatialPlotClass> TfrmPlotPutMaxMeetwaarde::Classes(const TPuttenList&) const {
    return PlotPutMaxMeetwaardeClasses(RefWaarde(), RefText());
}
