#pragma once

#include "DescriptiveFigures.h"
#include "TDistributionChartForm.h"

#include <memory>

namespace Ui {
class TfrmFrequencyChart;
}
class QAction;
class QLineSeries;

// The cumulative frequency curve of the selected measured values, with the reference value as a
// vertical line; the concentration axis can be switched to a logarithmic scale.
class TfrmFrequencyChart : public TDistributionChartForm {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmFrequencyChart";

    explicit TfrmFrequencyChart(QWidget* aParent = nullptr);
    ~TfrmFrequencyChart() override;

    QAction* actLogaritmicAxis() const { return FactLogaritmicAxis; }
    // The curve and the reference line once they are drawn, else nullptr.
    QLineSeries* CurveSeries() const { return FCurveSeries; }
    QLineSeries* ReferenceSeries() const { return FReferenceSeries; }

    // The settings menu's command: toggles the action; the concentration axis becomes logarithmic
    // exactly when it is checked.
    void actLogaritmicAxisExecute();

protected:
    void FillContent() override;

private:
    // Puts a linear or logarithmic concentration axis under the chart and the points it can draw.
    void SetBottomAxis(bool aLogarithmic);
    // Gives the curve series the points of the current axis at the plot area's resolution.
    void DrawCurve();

    std::unique_ptr<Ui::TfrmFrequencyChart> ui;
    QAction* FactLogaritmicAxis = nullptr;
    TFrequencyCurve FCurve;
    QLineSeries* FCurveSeries = nullptr;
    QLineSeries* FReferenceSeries = nullptr;
    // The points the current axis can draw (the curve's, or those of FLogPoints), and its range.
    std::vector<QPointF> FLogPoints;
    const std::vector<QPointF>* FDrawnPoints = nullptr;
    TAxisRange FDrawnRange{0, 1};
    bool FDrawnLogarithmic = false;
    // The columns the curve series was last thinned for; -1 when the points or the axis changed since.
    int FDrawnColumns = -1;
};
