#pragma once

#include "TSpatialPlotForm.h"

// Wells by the number of their tubes (filters) with results.
class TfrmPlotFilters : public TSpatialPlotForm {
    Q_OBJECT

public:
    explicit TfrmPlotFilters();

protected:
    std::vector<TSpatialPlotClass> Classes(const TPuttenList& aPutten) const override;
};
