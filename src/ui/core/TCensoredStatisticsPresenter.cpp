#include "TCensoredStatisticsPresenter.h"

#include "TMeetWaardenCached.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The markers that can be told apart on the chart: of the points (ascending in x and in y, as the
// distribution function is) one per cell of a grid over the log x range and the y range in percent,
// the last always kept. Thousands of distinct detects become a few hundred markers that draw the same
// picture, which keeps the window's opening short.
std::vector<QPointF> Thinned(const std::vector<QPointF>& aPoints, const TAxisRange& aXRange) {
    constexpr double Columns = 60.0;
    constexpr double Rows = 40.0;
    const double logMin = std::log10(aXRange.Min);
    const double logWidth = std::max(1e-12, std::log10(aXRange.Max) - logMin);
    std::vector<QPointF> thinned;
    std::pair<long long, long long> last{-1, -1};
    for (const QPointF& point : aPoints) {
        const std::pair<long long, long long> cell{
            std::llround(std::floor((std::log10(point.x()) - logMin) / logWidth * Columns)),
            std::llround(std::floor(point.y() / 100.0 * Rows))};
        if (thinned.empty() || cell != last)
            thinned.push_back(point);
        last = cell;
    }
    if (!aPoints.empty() && thinned.back() != aPoints.back())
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
    chart.Detects = Thinned(detects, chart.XRange);
    chart.Censored = Thinned(censored, chart.XRange);
    return chart;
}

void TCensoredStatisticsPresenter::Fill(const TMeetWaardenCached& aSelection, double aRefWaarde) {
    const TCensoredStatistics statistics = CensoredStatistics(aSelection, aRefWaarde);
    FView.ShowTable(CensoredStatisticsTable(statistics));
    FView.ShowChart(Chart(statistics));
}
