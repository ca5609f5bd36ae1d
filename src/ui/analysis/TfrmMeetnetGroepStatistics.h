#pragma once

#include "TAnalysisForm.h"

class QAction;
class QTableWidget;

// The selected results per sampling year from the water companies' networks and from the other
// networks, in a grid with a total row that can be saved as text.
class TfrmMeetnetGroepStatistics : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmMeetnetGroepStatistics";

    explicit TfrmMeetnetGroepStatistics(QWidget* aParent = nullptr);

    QTableWidget* grid() const { return Fgrid; }
    QAction* actExportSummaryData() const { return FactExportSummaryData; }

    // Saves the grid as comma-separated text; failures are shown in an error box.
    void actExportSummaryDataExecute();

protected:
    void FillContent() override;
    void PrepareCapture(bool aCapturing) override;

private:
    QTableWidget* Fgrid = nullptr;
    QAction* FactExportSummaryData = nullptr;
};
