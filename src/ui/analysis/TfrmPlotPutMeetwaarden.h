#pragma once

#include "TSpatialPlotForm.h"

// Wells by the number of their measured values.
class TfrmPlotPutMeetwaarden : public TSpatialPlotForm {
    Q_OBJECT

public:
    explicit TfrmPlotPutMeetwaarden();

protected:
    std::vector<TSpatialPlotClass> Classes(const TPuttenList& aPutten) const override;
};
