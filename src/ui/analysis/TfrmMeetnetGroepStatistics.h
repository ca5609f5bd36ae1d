#pragma once

#include "TAnalysisForm.h"

#include <memory>

namespace Ui {
class TfrmMeetnetGroepStatistics;
}

class QAction;
class QTableWidget;

// The selected results per sampling year from the water companies' networks and from the other
// networks, in a grid with a total row that can be saved as text.
class TfrmMeetnetGroepStatistics : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmMeetnetGroepStatistics";

    explicit TfrmMeetnetGroepStatistics(QWidget* aParent = nullptr);
    ~TfrmMeetnetGroepStatistics() override;

    QTableWidget* grid() const;
    QAction* actExportSummaryData() const { return FactExportSummaryData; }

    // Saves the grid as comma-separated text; failures are shown in an error box.
    void actExportSummaryDataExecute();

protected:
    void FillContent() override;
    void PrepareCapture(bool aCapturing) override;

private:
    std::unique_ptr<Ui::TfrmMeetnetGroepStatistics> ui;
    QAction* FactExportSummaryData = nullptr;
};
