#pragma once

#include "TSpatialPlotForm.h"

// Wells by their highest measured value relative to the reference value.
class TfrmPlotPutMaxMeetwaarde : public TSpatialPlotForm {
    Q_OBJECT

public:
    explicit TfrmPlotPutMaxMeetwaarde();

protected:
    std::vector<TSpatialPlotClass> Classes(const TPuttenList& aPutten) const override;
};
