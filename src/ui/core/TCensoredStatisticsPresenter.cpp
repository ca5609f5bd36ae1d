#include "TCensoredStatisticsPresenter.h"

#include "TMeetWaardenCached.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A point's place on the chart as a share of the log x range and of the y range in percent.
struct TChartShare {
    explicit TChartShare(const TAxisRange& aXRange)
        : FLogMin(std::log10(aXRange.Min)), FLogWidth(std::max(1e-12, std::log10(aXRange.Max) - FLogMin)) {}
    QPointF operator()(const QPointF& aPoint) const {
        return {(std::log10(aPoint.x()) - FLogMin) / FLogWidth, aPoint.y() / 100.0};
    }

private:
    double FLogMin;
    double FLogWidth;
};

// The markers that can be told apart on the chart: of the points (ascending in x and in y, as the
// distribution function is) one per cell of a grid over the log x range and the y range in percent,
// the last always kept. Thousands of distinct detects become a few hundred markers that draw the same
// picture, which keeps the window's opening short.
std::vector<QPointF> Thinned(const std::vector<QPointF>& aPoints, const TAxisRange& aXRange) {
    constexpr double Columns = 60.0;
    constexpr double Rows = 40.0;
    const TChartShare share(aXRange);
    std::vector<QPointF> thinned;
    std::pair<long long, long long> last{-1, -1};
    for (const QPointF& point : aPoints) {
        const QPointF at = share(point);
        const std::pair<long long, long long> cell{std::llround(std::floor(at.x() * Columns)),
                                                   std::llround(std::floor(at.y() * Rows))};
        if (thinned.empty() || cell != last)
            thinned.push_back(point);
        last = cell;
    }
    if (!aPoints.empty() && thinned.back() != aPoints.back())
        thinned.push_back(aPoints.back());
    return thinned;
}

// The step line without the corners that lie within TCensoredChart::StepTolerance of the line through
// the corners kept (Douglas and Peucker 1973): thousands of steps draw a curve whose corners mostly
// sit on a straight stretch, and every point of the line costs the chart its geometry and its paint.
// The line rises in x and in y, so each corner's distance to the line between two kept ones is its
// distance to that stretch.
std::vector<QPointF> WithoutHiddenCorners(const std::vector<QPointF>& aPoints, const TAxisRange& aXRange) {
    if (aPoints.size() <= 2)
        return aPoints;
    const TChartShare share(aXRange);
    std::vector<QPointF> at;
    at.reserve(aPoints.size());
    for (const QPointF& point : aPoints)
        at.push_back(share(point));
    std::vector<char> keep(aPoints.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<size_t, size_t>> stretches{{0, aPoints.size() - 1}};
    while (!stretches.empty()) {
        const auto [first, last] = stretches.back();
        stretches.pop_back();
        const QPointF along = at[last] - at[first];
        const double length = std::hypot(along.x(), along.y());
        double farthest = 0.0;
        size_t corner = first;
        for (size_t i = first + 1; i < last; ++i) {
            const QPointF p = at[i] - at[first];
            const double distance = length > 0.0 ? std::fabs(p.x() * along.y() - p.y() * along.x()) / length
                                                 : std::hypot(p.x(), p.y());
            if (distance > farthest) {
                farthest = distance;
                corner = i;
            }
        }
        if (farthest > TCensoredChart::StepTolerance) {
            keep[corner] = 1;
            stretches.push_back({first, corner});
            stretches.push_back({corner, last});
        }
    }
    std::vector<QPointF> kept;
    for (size_t i = 0; i < aPoints.size(); ++i)
        if (keep[i])
            kept.push_back(aPoints[i]);
    return kept;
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
    chart.Steps = WithoutHiddenCorners(chart.Steps, chart.XRange);
    chart.Detects = Thinned(detects, chart.XRange);
    chart.Censored = Thinned(censored, chart.XRange);
    return chart;
}

void TCensoredStatisticsPresenter::Fill(const TMeetWaardenCached& aSelection, double aRefWaarde) {
    const TCensoredStatistics statistics = CensoredStatistics(aSelection, aRefWaarde);
    FView.ShowTable(CensoredStatisticsTable(statistics));
    FView.ShowChart(Chart(statistics));
}
