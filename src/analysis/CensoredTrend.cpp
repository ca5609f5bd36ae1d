/*
 * Tests a series for a trend and fits a line to it. The series first has to pass checks on its
 * size, its detects and its time span; then the limits are lowered a little in a copy, the copy is
 * split into groups, and the sums of S and its variance over the groups give one p value. The
 * slope is found from the same groups, and the intercept, when asked for, from the residuals of
 * the whole series about that slope.
 */
#include "CensoredTrend.h"

#include "AkritasTheilSen.h"
#include "AnalysisTexts.h"
#include "CensoredKendall.h"
#include "TurnbullMedian.h"

#include <algorithm>
#include <map>

namespace {

constexpr int32_t cMinResults = 4;
constexpr int32_t cMinDetects = 2;

// The series split by season, in the order of the seasons; one group without seasons.
std::vector<TTrendSeries> Groups(std::span<const TTrendObservation> aSeries, bool aSeasonal) {
    if (!aSeasonal)
        return {TTrendSeries(aSeries.begin(), aSeries.end())};
    // The map orders the groups by season number; within a group the results keep the order of the
    // series.
    std::map<int32_t, TTrendSeries> bySeason;
    for (const TTrendObservation& observation : aSeries)
        bySeason[observation.Season].push_back(observation);
    std::vector<TTrendSeries> groups;
    for (auto& [season, group] : bySeason)
        groups.push_back(std::move(group));
    return groups;
}

} // namespace

double DecimalYear(const QDate& aDate) {
    // The last day of a year stays below the next year: 31 December 2020 gives 2020 + 365/366.
    return aDate.year() + static_cast<double>(aDate.dayOfYear() - 1) / aDate.daysInYear();
}

int32_t SeasonOf(const QDate& aDate, TTrendSeasons aSeasons) {
    switch (aSeasons) {
    case TTrendSeasons::tsQuarters:
        // Integer division: March gives 2 / 3 = 0, April 3 / 3 = 1 and December 11 / 3 = 3.
        return (aDate.month() - 1) / 3;
    case TTrendSeasons::tsWetDryHalf:
        return (aDate.month() >= 5 && aDate.month() <= 10) ? 1 : 0;
    case TTrendSeasons::tsNone:
        break;
    }
    return 0;
}

QString TrendShortageText(TTrendShortage aShortage) {
    const char* reason = nullptr;
    switch (aShortage) {
    case TTrendShortage::tsNone:
        return QString();
    case TTrendShortage::tsFewResults:
        reason = "FewResults";
        break;
    case TTrendShortage::tsFewDetects:
        reason = "FewDetects";
        break;
    case TTrendShortage::tsOneDate:
        reason = "OneDate";
        break;
    case TTrendShortage::tsNoVariance:
        reason = "NoVariance";
        break;
    }
    return AnalysisText({"TCensoredTrend", "Insufficient"}) + QStringLiteral(": ") +
           AnalysisText({"TCensoredTrend", reason});
}

TTrendResult CensoredTrend(std::span<const TTrendObservation> aSeries, bool aSeasonal,
                           TTrendFigures aFigures) {
    TTrendResult result;
    result.N = static_cast<int32_t>(aSeries.size());
    for (const TTrendObservation& observation : aSeries)
        (observation.Censored ? result.Censored : result.Detects) += 1;
    if (result.N < cMinResults) {
        result.Shortage = TTrendShortage::tsFewResults;
        return result;
    }
    if (result.Detects < cMinDetects) {
        result.Shortage = TTrendShortage::tsFewDetects;
        return result;
    }
    const auto [earliest, latest] = std::minmax_element(
        aSeries.begin(), aSeries.end(), [](const auto& a, const auto& b) { return a.Time < b.Time; });
    result.TimeFirst = earliest->Time;
    result.TimeLast = latest->Time;
    if (result.TimeFirst == result.TimeLast) {
        result.Shortage = TTrendShortage::tsOneDate;
        return result;
    }

    // A limit is moved a thousandth of the lowest value down, so that it never ties a detect of the
    // same value (as the reference implementation does before the test and the slope).
    double lowest = aSeries[0].Value;
    // Detects and limits both count here: with a lowest value of 2, a limit of 5 becomes 4.998,
    // just under a detect of 5.
    for (const TTrendObservation& observation : aSeries)
        lowest = std::min(lowest, observation.Value);
    TTrendSeries series(aSeries.begin(), aSeries.end());
    for (TTrendObservation& observation : series)
        if (observation.Censored)
            observation.Value -= lowest / 1000;

    const std::vector<TTrendSeries> groups = Groups(series, aSeasonal);
    double pairs = 0;
    for (const TTrendSeries& group : groups) {
        // CensoredKendall needs at least two observations; a single result forms no pair and adds
        // nothing to the sums.
        if (group.size() < 2)
            continue;
        const TCensoredKendall kendall = CensoredKendall(group);
        result.S += kendall.S;
        result.VarS += kendall.VarS;
        const double n = static_cast<double>(group.size());
        // Only pairs within a group are compared, so seasons of 4 and 3 results give 6 + 3 = 9
        // pairs, not the 21 of 7 results together.
        pairs += n * (n - 1) / 2;
    }
    // The smallest variance of untied pairs is a sizeable fraction; what is left of all-tied pairs is
    // rounding.
    if (!(result.VarS > 1e-9)) {
        result.Shortage = TTrendShortage::tsNoVariance;
        return result;
    }
    result.Tau = result.S / pairs;
    result.P = KendallP(result.S, result.VarS);
    result.Slope = AkritasTheilSenSlope(groups);
    if (aFigures == TTrendFigures::tfTestAndSlope)
        return result;

    std::vector<double> left(series.size()), right(series.size());
    // The residual of a censored result is an interval as wide as its lowered limit: limit 2,
    // slope 0.5 and time 4 give right = 0 and left = -2. A detect has left equal to right.
    for (size_t i = 0; i < series.size(); ++i) {
        right[i] = series[i].Value - result.Slope * series[i].Time;
        left[i] = right[i] - (series[i].Censored ? series[i].Value : 0);
    }
    result.Intercept = TurnbullMedian(left, right);
    return result;
}
