#include "TCensoredStatisticsPresenter.h"

#include "TMeetWaardenCached.h"

#include <algorithm>

namespace {

// Every k-th point so that at most aMax remain, the last always kept.
std::vector<QPointF> Thinned(const std::vector<QPointF>& aPoints, size_t aMax) {
    if (aPoints.size() <= aMax)
        return aPoints;
    const size_t step = (aPoints.size() + aMax - 2) / (aMax - 1);
    std::vector<QPointF> thinned;
    for (size_t i = 0; i < aPoints.size(); i += step)
        thinned.push_back(aPoints[i]);
    if (thinned.back() != aPoints.back())
        thinned.push_back(aPoints.back());
    return thinned;
}

// The estimated P(X <= x) at a limit: the step of the largest detect at or below it, or the probability
// below the lowest detect.
double FAt(const TKaplanMeier& aKM, double aX) {
    const auto above = std::upper_bound(
        aKM.Steps.begin(), aKM.Steps.end(), aX,
        [](double aValue, const TKaplanMeier::TStep& aStep) { return aValue < aStep.Value; });
    return above == aKM.Steps.begin() ? aKM.FBelowLowest : std::prev(above)->F;
}

} // namespace

TCensoredChart TCensoredStatisticsPresenter::Chart(const TCensoredStatistics& aStatistics) {
    const TKaplanMeier& km = aStatistics.KaplanMeier;
    TCensoredChart chart;
    // The step line: at each detect a rise from the level below it to its own level, then flat to the
    // next detect.
    double below = km.FBelowLowest;
    std::vector<QPointF> detects;
    for (const TKaplanMeier::TStep& step : km.Steps) {
        if (step.Value > 0.0) {
            if (!chart.Steps.empty())
                chart.Steps.push_back({step.Value, 100.0 * below});
            chart.Steps.push_back({step.Value, 100.0 * step.F});
            detects.push_back({step.Value, 100.0 * step.F});
        }
        below = step.F;
    }
    std::vector<QPointF> censored;
    for (const TCensoredLevel& limit : aStatistics.LimitLevels)
        if (limit.Value > 0.0)
            censored.push_back({limit.Value, 100.0 * FAt(km, limit.Value)});
    chart.Detects = Thinned(detects, TCensoredChart::MaxMarkers);
    chart.Censored = Thinned(censored, TCensoredChart::MaxMarkers);

    TFrequencyCurve extent;
    extent.Curve = detects;
    extent.Curve.insert(extent.Curve.end(), censored.begin(), censored.end());
    double reference = 0.0;
    if (aStatistics.Exceedance) {
        reference = aStatistics.Exceedance->Reference;
        chart.Reference = {{reference, 0.0}, {reference, 100.0}};
        chart.Reference75 = {{0.75 * reference, 0.0}, {0.75 * reference, 100.0}};
        extent.Curve.push_back({0.75 * reference, 0.0});
    }
    chart.XRange = LogConcentrationRange(extent, reference);
    return chart;
}

void TCensoredStatisticsPresenter::Fill(const TMeetWaardenCached& aSelection, double aRefWaarde) {
    const TCensoredStatistics statistics = CensoredStatistics(aSelection, aRefWaarde);
    FView.ShowTable(CensoredStatisticsTable(statistics));
    FView.ShowChart(Chart(statistics));
}
