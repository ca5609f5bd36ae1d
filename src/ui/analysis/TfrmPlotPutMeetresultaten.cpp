/*
 * Builds the plot classes from the wells passed in, so the classes can follow the data being
 * shown.
 */
#include "TfrmPlotPutMeetresultaten.h"

TfrmPlotPutMeetresultaten::TfrmPlotPutMeetresultaten()
    : TSpatialPlotForm(
          {{"TfrmPlotPutMeetresultaten", "587E2DA0-98CF-4254-AB04-E49FB712DBB2", {463, 781}}, true}) {
    FormCreate();
}

std::vector<TSpatialPlotClass> TfrmPlotPutMeetresultaten::Classes(const TPuttenList& aPutten) const {
    return PlotPutMeetresultatenClasses(aPutten);
}
