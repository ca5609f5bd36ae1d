#pragma once

#include "CensoredStatisticsTable.h"
#include "DescriptiveFigures.h"

#include <QPointF>
#include <QString>

#include <array>
#include <vector>

class TMeetWaardenCached;

// What the chart of the statistics window draws: the Kaplan–Meier distribution function as a step
// line on a logarithmic concentration axis, the detects on it as filled markers, the censored results
// as hollow markers at their limit, and vertical lines at the reference value and at 75 % of it. Only
// points above 0 (the axis cannot show others); the markers are thinned to those the chart can tell
// apart (at most MaxMarkers per series), the step line to the corners that lie farther than
// StepTolerance from the line through the others.
struct TCensoredChart {
    static constexpr size_t MaxMarkers = 101; // one per cell of a 60 x 40 grid along a rising line
    // As a share of the axes' ranges: a third of a pixel on the window's chart at twice the design size
    // (the window has a fixed size), so the line draws the same picture.
    static constexpr double StepTolerance = 1.0 / 4000.0;
    std::vector<QPointF> Steps;     // (concentration, cumulative probability in %)
    std::vector<QPointF> Detects;   // one per distinct detect
    std::vector<QPointF> Censored;  // one per distinct limit, at the estimated probability below it
    std::vector<QPointF> Reference; // empty without a reference above 0
    std::vector<QPointF> Reference75;
    TAxisRange XRange{0.1, 1.0};
};

class ICensoredStatisticsView {
public:
    virtual ~ICensoredStatisticsView() = default;
    virtual void ShowTable(const TCensoredTable& aTable) = 0;
    virtual void ShowChart(const TCensoredChart& aChart) = 0;
};

// The statistics window of results below a limit: computes the figures once from the selection and
// hands the view its grid and its chart.
class TCensoredStatisticsPresenter {
public:
    explicit TCensoredStatisticsPresenter(ICensoredStatisticsView& aView) : FView(aView) {}
    void Fill(const TMeetWaardenCached& aSelection, double aRefWaarde);

    // The chart of figures already computed.
    static TCensoredChart Chart(const TCensoredStatistics& aStatistics);

private:
    ICensoredStatisticsView& FView;
};

// The digits the window shows.
inline constexpr int CensoredWindowDigits = 4;
