#pragma once

#include "TAnalysisForm.h"
#include "TimeSeriesFigures.h"

#include <cstdint>

class QAction;
class QChartView;
class QLabel;
class QTableWidget;
class TAnalysisDataSource;

// The results of one substance in one well over time: every tube its own series (detects filled,
// results below a limit hollow at their limit), the reference value and 75 % of it, a tube's trend line
// where its trend test gives p <= 0.05, and below the chart a grid of each tube's test and slope.
class TfrmTijdreeks : public TAnalysisForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmTijdreeks";

    explicit TfrmTijdreeks(QWidget* aParent = nullptr);
    ~TfrmTijdreeks() override;

    // The well and the substance; the source is borrowed for the window's lifetime.
    void SetPut(TAnalysisDataSource* aSource, int64_t aStofID, int64_t aPutID, const QString& aPutCode);

    QAction* actLogaritmicAxis() const { return FactLogaritmicAxis; }
    QTableWidget* grdTrend() const { return FgrdTrend; }
    QLabel* lblMelding() const { return FlblMelding; }
    const TTimeSeriesFigures& Figures() const { return FFigures; }

protected:
    void FillContent() override;
    // The per-tube grid, which is what this window shows of the selection.
    void ExportData() override;

private:
    void ShowChart();
    void ShowGrid();

    QChartView* FChartView = nullptr;
    QTableWidget* FgrdTrend = nullptr;
    QLabel* FlblMelding = nullptr;
    QAction* FactLogaritmicAxis = nullptr;
    TAnalysisDataSource* FSource = nullptr;
    int64_t FStofID = 0;
    int64_t FPutID = 0;
    QString FPutCode;
    TTimeSeriesFigures FFigures;
};
