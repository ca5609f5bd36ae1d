#pragma once

#include "TAnalysisForm.h"

class QLabel;
class QTableWidget;

// Counts and statistics of the selected results per sampling year in a grid, with a total row.
class TfrmStatisticsPerJaar : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmStatisticsPerJaar";

    explicit TfrmStatisticsPerJaar(QWidget* aParent = nullptr);

    QTableWidget* grid() const { return Fgrid; }
    QLabel* lblOnvoldoendeGegevens() const { return FlblOnvoldoendeGegevens; }

protected:
    void FillContent() override;
    void PrepareCapture(bool aCapturing) override;

private:
    QTableWidget* Fgrid = nullptr;
    QLabel* FlblOnvoldoendeGegevens = nullptr;
};
