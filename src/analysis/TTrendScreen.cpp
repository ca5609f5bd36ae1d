/*
 * Screens the yearly values of every tube for a trend and puts the outcome into words. ScreenTubes
 * fills one row per tube in parallel; Conclude then corrects the P values of all tested rows
 * together and sets relevance and verdict, so it has to run after ScreenTubes. It overwrites what
 * it sets, which lets the same rows be concluded again with another reference. Summary and
 * WellVerdicts read the verdicts and need the input the rows came from, since a row refers to its
 * tube by index. The text methods share a cache per thread that follows the current language.
 */
#include "TTrendScreen.h"

#include "AnalysisTexts.h"
#include "BenjaminiHochberg.h"
#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"
#include "ParallelChunks.h"
#include "TLanguagesManager.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Looks only at the last result of each tube, so results must be in date order. Gives 0 when no
// tube has results.
int32_t LatestYear(const TScreenInput& aInput) {
    int32_t latest = 0;
    for (const TScreenTube& tube : aInput.Tubes)
        if (!tube.Results.empty())
            latest = std::max(latest, tube.Results.back().Date.year());
    return latest;
}

// The year itself is the time, which makes a slope from this series a change per year. A censored
// year keeps its full value next to its flag, unlike in ReversalOf.
TTrendSeries YearlySeries(std::span<const TYearlyValue> aYears) {
    TTrendSeries series;
    series.reserve(aYears.size());
    for (const TYearlyValue& year : aYears)
        series.push_back({static_cast<double>(year.Year), year.Value, year.Censored, 0});
    return series;
}

// The reversal is judged on numbers: a censored year counts as half its level, as its results do in a
// yearly mean.
TTrendReversal ReversalOf(std::span<const TYearlyValue> aYears) {
    std::vector<double> times, values;
    for (const TYearlyValue& year : aYears) {
        times.push_back(year.Year);
        // A year censored at 0.5 enters as 0.25.
        values.push_back(year.Censored ? year.Value / 2 : year.Value);
    }
    return TrendReversal(times, values);
}

// One tube's row before the reference and the correction: yearly values, eligibility, flags, test and
// reversal.
TScreenRow ScreenTube(const TScreenInput& aInput, size_t aTube, int32_t aLastYear) {
    const TScreenTube& tube = aInput.Tubes[aTube];
    TScreenRow row;
    row.Tube = aTube;
    row.Years = YearlyValues(tube.Results, aLastYear);
    // Dates becomes the number of distinct samples up to the last year. Sorting comes first
    // because unique drops only neighbouring duplicates: 7, 3, 7 becomes 3, 7 and counts 2.
    std::vector<int64_t> samples;
    for (size_t r = 0; r < tube.Results.size(); ++r)
        if (tube.Results[r].Date.year() <= aLastYear)
            samples.push_back(tube.Samples[r]);
    std::sort(samples.begin(), samples.end());
    row.Dates = static_cast<int32_t>(std::unique(samples.begin(), samples.end()) - samples.begin());
    // Needs Years and Dates filled in above.
    TTrendScreen::Judge(row, aLastYear);
    // Has to follow Judge, which sets Shortage itself and would overwrite this more specific
    // reason. EmptyText depends on it.
    if (row.Years.empty())
        row.Shortage = TScreenShortage::ssNoDatedResults;
    // Censored years are skipped: their value is a limit, not a measured level, and must not make
    // a rise relevant.
    for (const TYearlyValue& year : row.Years)
        if (!year.Censored)
            row.HighestYearly = std::max(row.HighestYearly, year.Value);
    if (row.Tested()) {
        row.Trend = CensoredTrend(YearlySeries(row.Years.Span()), false, TTrendFigures::tfTestAndSlope);
        // A test without a valid outcome turns the shortage into ssTest, for which ShortageText
        // takes its words from the trend's own Shortage.
        if (row.Trend.Valid())
            row.Reversal = ReversalOf(row.Years.Span());
        else
            row.Shortage = TScreenShortage::ssTest;
    }
    return row;
}

} // namespace

// Builds a new block instead of extending the present one, which other rows may share. Every call
// copies all years, so adding many one by one gets slow. aYear may lie in the present block, as it
// is copied before that is let go.
void TRowYears::push_back(const TYearlyValue& aYear) {
    std::vector<TYearlyValue> years(begin(), end());
    years.push_back(aYear);
    *this = TRowYears(std::move(years));
}

// Works from Years and Dates alone and resets everything it sets, so it can be repeated on the
// same row.
void TTrendScreen::Judge(TScreenRow& aRow, int32_t aLastYear) {
    aRow.DetectYears = 0;
    int32_t inPeriod[3] = {};
    for (const TYearlyValue& year : aRow.Years) {
        if (year.Detects > 0)
            ++aRow.DetectYears;
        const int32_t back = aLastYear - year.Year; // 0 in the last year
        // Index 2 is the most recent period. If PeriodYears were 5 and the last year 2020, 2016 to
        // 2020 would count in 2, 2011 to 2015 in 1 and 2006 to 2010 in 0; 2005 gives back 15 and
        // is left out. The lower bound keeps years after the last one from indexing past the
        // array.
        if (back >= 0 && back < 3 * PeriodYears)
            ++inPeriod[2 - back / PeriodYears];
    }
    const auto years = static_cast<int32_t>(aRow.Years.size());
    // The first shortage found is the one reported: too few years goes before too few years with
    // detects.
    if (years < MinYears)
        aRow.Shortage = TScreenShortage::ssFewYears;
    else if (aRow.DetectYears < MinDetectYears)
        aRow.Shortage = TScreenShortage::ssFewDetectYears;
    else
        aRow.Shortage = TScreenShortage::ssNone;
    // These two flags are remarks beside the verdict and leave Shortage as it is.
    aRow.FewDates = aRow.Dates < FlagDates;
    aRow.SparsePeriods = false;
    for (int period = 0; period < 3; ++period)
        aRow.SparsePeriods = aRow.SparsePeriods || inPeriod[period] < PeriodMinimum[period];
}

// Reads PAdjusted, so the row must have its corrected value first.
TTrendVerdict TTrendScreen::VerdictOf(const TScreenRow& aRow) {
    if (!aRow.Tested())
        return TTrendVerdict::tvInsufficient;
    // An adjusted P equal to the rate still counts as a trend. S of 0 has no direction and would
    // otherwise end up as a fall.
    if (aRow.PAdjusted > FalseDiscoveryRate || aRow.Trend.S == 0)
        return TTrendVerdict::tvNoTrend;
    return aRow.Trend.S > 0 ? TTrendVerdict::tvRise : TTrendVerdict::tvFall;
}

TTrendScreenResult TTrendScreen::Screen(const TScreenInput& aInput, const TTrendScreenOptions& aOptions) {
    TTrendScreenResult result = ScreenTubes(aInput, aOptions.LastYear);
    Conclude(result, aOptions.Reference);
    return result;
}

// A last year of 0 or less stands for the latest year in the input. After a stop request the
// remaining rows keep their default contents while Rows still has one per tube, so its size does
// not show that the work was cut short.
TTrendScreenResult TTrendScreen::ScreenTubes(const TScreenInput& aInput, int32_t aLastYear,
                                             const std::stop_token& aStop) {
    TTrendScreenResult result;
    result.LastYear = aLastYear > 0 ? aLastYear : LatestYear(aInput);
    // Checked before the parts start, because ScreenTube reads Samples at the index of each
    // result.
    for (const TScreenTube& tube : aInput.Tubes)
        Assert(tube.Samples.size() == tube.Results.size(),
               Format("%s.%s : %s", {ClassName, "Screen", "a result without its sample"}));
    // The tubes are independent of each other until the correction: tens of thousands of them are
    // screened in parts side by side, each its own range of rows.
    const size_t count = aInput.Tubes.size();
    // All rows exist before the parts start, so the vector does not move while they write into it
    // without a lock.
    result.Rows.resize(count);
    ParallelChunks(count, TubesPerPart, [&](size_t aBegin, size_t aEnd, size_t) {
        const std::span<TScreenRow> rows(result.Rows.data() + aBegin, result.Rows.data() + aEnd);
        for (size_t tube = aBegin; tube < aEnd && !aStop.stop_requested(); ++tube)
            result.Rows[tube] = ScreenTube(aInput, tube, result.LastYear);
        // The part's yearly values in one block: copies of the rows then count references on a few
        // blocks instead of one per row.
        TRowYears::Pool(rows);
    });
    return result;
}

// A missing, zero or negative reference counts as none and is stored as 0. The correction depends
// on the whole set of tested rows: adding or removing a tube can change the verdict of others.
void TTrendScreen::Conclude(TTrendScreenResult& aResult, double aReference) {
    const bool hasReference = aReference != MissingDouble && aReference > 0;
    aResult.Reference = hasReference ? aReference : 0;
    std::vector<double> p;
    p.reserve(aResult.Rows.size());
    for (const TScreenRow& row : aResult.Rows)
        if (row.Tested())
            p.push_back(row.Trend.P);
    const std::vector<double> adjusted = BenjaminiHochberg(p);
    // One pass over the rows: the adjusted values of the tested ones in the order gathered.
    size_t tested = 0;
    for (TScreenRow& row : aResult.Rows) {
        // Tests the same condition as the gathering loop, which keeps the index in step: for rows
        // tested, untested, tested the values are adjusted[0], 1 and adjusted[1].
        row.PAdjusted = row.Tested() ? adjusted[tested++] : 1;
        if (!hasReference)
            row.Relevance = TScreenRelevance::srNoReference;
        else
            row.Relevance = row.HighestYearly > RelevantFraction * aReference ? TScreenRelevance::srAbove
                                                                              : TScreenRelevance::srBelow;
        // PAdjusted must be set by now. Only a rise can be relevant; a fall above the fraction of
        // the reference is not.
        row.Verdict = VerdictOf(row);
        row.Relevant = row.Verdict == TTrendVerdict::tvRise && row.Relevance == TScreenRelevance::srAbove;
    }
}

// Gives the networks with the groups above them, each once, so that a tube in two networks of one
// group counts once there. With networks 5 and 6 both under 9, the result is 5, 9, 6: the climb
// from 6 ends at the 9 already present.
std::vector<int64_t> TTrendScreen::WithGroups(const std::map<int64_t, int64_t>& aParents,
                                              const std::vector<int64_t>& aNetworks) {
    std::vector<int64_t> all;
    for (int64_t id : aNetworks) {
        // A few levels at most; the bound keeps a loop in the table from hanging the screen.
        for (int depth = 0; depth < 8; ++depth) {
            if (std::find(all.begin(), all.end(), id) != all.end())
                break;
            all.push_back(id);
            const auto parent = aParents.find(id);
            if (parent == aParents.end())
                break;
            id = parent->second;
        }
    }
    return all;
}

// Chosen networks get a summary even without tubes; with none chosen, every network or group met
// gets one. A tube counts in each of its networks, so the summaries can add up to more than the
// number of tubes.
std::vector<TNetworkSummary> TTrendScreen::Summary(const TScreenInput& aInput,
                                                   const TTrendScreenResult& aResult) {
    // Pointers to these summaries are kept below, which a map allows because its elements stay in
    // place when others are added.
    std::map<int64_t, TNetworkSummary> byNetwork;
    for (int64_t id : aInput.ChosenNetworks)
        byNetwork[id].MeetnetID = id;
    // The summaries a tube counts in, worked out once per list of networks: wells share a few lists.
    struct THash {
        size_t operator()(const std::vector<int64_t>& aIDs) const {
            size_t hash = aIDs.size();
            for (int64_t id : aIDs)
                hash = hash * 1000003u ^ std::hash<int64_t>()(id);
            return hash;
        }
    };
    // countedOfList points at the values in here; growth of the table does not move them.
    std::unordered_map<std::vector<int64_t>, std::vector<TNetworkSummary*>, THash> countedIn;
    // By the tubes' NetworksList, where they have one: a tube's own list lies apart in memory, and
    // looking at it costs more than counting the tube.
    std::vector<const std::vector<TNetworkSummary*>*> countedOfList;
    for (const TScreenRow& row : aResult.Rows) {
        const TScreenTube& tube = aInput.Tubes[row.Tube];
        const auto list = static_cast<size_t>(tube.NetworksList);
        // The first tube with a given list number settles the summaries for all later ones with
        // it, so equal numbers must mean equal Networks. Tubes with a negative number are looked
        // up by the list itself.
        const std::vector<TNetworkSummary*>* counted =
            tube.NetworksList >= 0 && list < countedOfList.size() ? countedOfList[list] : nullptr;
        if (!counted) {
            auto [found, added] = countedIn.try_emplace(tube.Networks);
            if (added)
                for (int64_t id : WithGroups(aInput.NetworkParents, tube.Networks)) {
                    // With a choice made, byNetwork already holds exactly the chosen networks, so
                    // an absent id was not chosen.
                    if (!aInput.ChosenNetworks.empty() && !byNetwork.contains(id))
                        continue;
                    TNetworkSummary& summary = byNetwork[id];
                    summary.MeetnetID = id;
                    found->second.push_back(&summary);
                }
            counted = &found->second;
            if (tube.NetworksList >= 0) {
                // New places start null, meaning not yet worked out: list 4 arriving first makes
                // five places, of which four stay null.
                countedOfList.resize(std::max(countedOfList.size(), list + 1), nullptr);
                countedOfList[list] = counted;
            }
        }
        for (TNetworkSummary* summary : *counted) {
            ++summary->Tubes;
            // The verdict's numeric value is the index, so the enum and the size of Verdicts have
            // to change together.
            ++summary->Verdicts[static_cast<int>(row.Verdict)];
            summary->RelevantRises += row.Relevant ? 1 : 0;
            summary->Reversals += row.Reversal.Reversed ? 1 : 0;
        }
    }
    std::vector<TNetworkSummary> summaries;
    for (auto& [id, summary] : byNetwork) {
        const auto name = aInput.NetworkNames.find(id);
        summary.Name = name != aInput.NetworkNames.end() ? name->second : QString::number(id);
        summaries.push_back(summary);
    }
    return summaries;
}

// A well takes the lowest verdict among its tubes in the numeric order of TTrendVerdict;
// reordering that enum changes the outcome.
std::map<int64_t, TTrendVerdict> TTrendScreen::WellVerdicts(const TScreenInput& aInput,
                                                            const TTrendScreenResult& aResult) {
    std::map<int64_t, TTrendVerdict> wells;
    for (const TScreenRow& row : aResult.Rows) {
        const auto [it, added] = wells.try_emplace(aInput.Tubes[row.Tube].PutID, row.Verdict);
        if (!added && row.Verdict < it->second)
            it->second = row.Verdict;
    }
    return wells;
}

// aID must keep its address and contents for the life of the thread: a reused buffer would get the
// text of its earlier ID.
QString TTrendScreen::Text(const char* aID) {
    // By the address of the ID: the screen asks with literals, each one of a few places.
    thread_local std::unordered_map<const char*, QString> texts;
    thread_local int language = -2;
    // Without a language manager the index is -1, so texts kept from before it exists are dropped
    // once it reports another index.
    const int current = TLanguagesManager::Created() ? TLanguagesManager::GetSingleton().LanguageIndex() : -1;
    if (current != language) {
        texts.clear();
        language = current;
    }
    auto [text, added] = texts.try_emplace(aID);
    if (added)
        text->second = AnalysisText({ClassName, aID});
    return text->second;
}

QString TTrendScreen::VerdictText(TTrendVerdict aVerdict) {
    switch (aVerdict) {
    case TTrendVerdict::tvRise:
        return Text("Rise");
    case TTrendVerdict::tvFall:
        return Text("Fall");
    case TTrendVerdict::tvNoTrend:
        return Text("NoTrend");
    case TTrendVerdict::tvInsufficient:
        break;
    }
    return Text("Insufficient");
}

QString TTrendScreen::VerdictText(const TScreenRow& aRow) {
    QString text = VerdictText(aRow.Verdict);
    if (aRow.Relevant)
        text += QStringLiteral(", ") + Text("Relevant");
    // Added whatever the verdict is, so a row without a trend can still mention a reversal.
    if (aRow.Reversal.Reversed)
        text += QStringLiteral(", ") + Text("Reversal");
    return text;
}

// Empty for a row without a shortage. The two counting texts take the number found first, then the
// minimum.
QString TTrendScreen::ShortageText(const TScreenRow& aRow) {
    switch (aRow.Shortage) {
    case TScreenShortage::ssNone:
        return QString();
    case TScreenShortage::ssNoDatedResults:
        return Text("NoDatedResults");
    case TScreenShortage::ssFewYears:
        return Format(Text("FewYears"), {static_cast<long long>(aRow.Years.size()), MinYears});
    case TScreenShortage::ssFewDetectYears:
        return Format(Text("FewDetectYears"), {static_cast<long long>(aRow.DetectYears), MinDetectYears});
    case TScreenShortage::ssTest:
        break;
    }
    return TrendShortageText(aRow.Trend.Shortage);
}

QString TTrendScreen::FlagsText(const TScreenRow& aRow) {
    QStringList flags;
    if (aRow.FewDates)
        flags << Format(Text("FewDates"), {static_cast<long long>(aRow.Dates)});
    if (aRow.SparsePeriods)
        flags << Text("SparsePeriods");
    return flags.join(QStringLiteral("; "));
}

QString TTrendScreen::RelevanceText(const TScreenRow& aRow) {
    switch (aRow.Relevance) {
    case TScreenRelevance::srAbove:
        return Text("Above");
    case TScreenRelevance::srBelow:
        return Text("Below");
    case TScreenRelevance::srNoReference:
        break;
    }
    return Text("NoReference");
}

// Names only the tube's own networks, not the groups above them that Summary also counts; a
// network without a name shows its number.
QString TTrendScreen::NetworksText(const TScreenInput& aInput, const TScreenTube& aTube) {
    QStringList names;
    for (int64_t id : aTube.Networks) {
        const auto name = aInput.NetworkNames.find(id);
        names << (name != aInput.NetworkNames.end() ? name->second : QString::number(id));
    }
    return names.join(QStringLiteral("; "));
}

QString TTrendScreen::DepthText(const TScreenTube& aTube) {
    return TTubeTrends::DepthText(aTube.FilterDiepteBovenM, aTube.FilterDiepteOnderM);
}

// Gives a text only when no row has dated results, which includes a result without rows.
QString TTrendScreen::EmptyText(const TTrendScreenResult& aResult) {
    for (const TScreenRow& row : aResult.Rows)
        if (row.Shortage != TScreenShortage::ssNoDatedResults)
            return QString();
    return Text("NoResults");
}
