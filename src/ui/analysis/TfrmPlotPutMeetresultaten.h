#pragma once

#include "TSpatialPlotForm.h"

// Wells by the number of their results.
class TfrmPlotPutMeetresultaten : public TSpatialPlotForm {
    Q_OBJECT

public:
    explicit TfrmPlotPutMeetresultaten();

protected:
    std::vector<TSpatialPlotClass> Classes(const TPuttenList& aPutten) const override;
};
