#pragma once

#include "TAnalysisForm.h"
#include "TCensoredStatisticsPresenter.h"

#include <memory>

namespace Ui {
class TfrmCensoredStatistics;
}
class QTableWidget;

// The statistics of all results of the selection, those below a limit included: a grid with a column
// per method and the Kaplan–Meier distribution function on a logarithmic concentration axis.
class TfrmCensoredStatistics : public TAnalysisForm, private ICensoredStatisticsView {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmCensoredStatistics";

    explicit TfrmCensoredStatistics(QWidget* aParent = nullptr);
    ~TfrmCensoredStatistics() override;

    QTableWidget* grid() const;

protected:
    void FillContent() override;

private:
    void ShowTable(const TCensoredTable& aTable) override;
    void ShowChart(const TCensoredChart& aChart) override;
    QString Text(const char* aKey, const char* aEnglish) const;

    std::unique_ptr<Ui::TfrmCensoredStatistics> ui;
    TCensoredStatisticsPresenter FPresenter{*this};
};
