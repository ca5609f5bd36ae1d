#pragma once

#include "CensoredTrend.h"
#include "TTubeTrends.h"
#include "TrendReversal.h"
#include "YearlyValues.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

// One tube as the trend screen reads it.
struct TScreenTube {
    int64_t PutID = 0;
    int64_t BuisID = 0;
    int32_t BuisNr = 0;
    QString PutCode;
    double X = 0; // RD coordinates of the well
    double Y = 0;
    double FilterDiepteBovenM = 0; // MissingDouble when the tube has no depth
    double FilterDiepteOnderM = 0;
    std::vector<int64_t> Networks;    // of the well
    int32_t NetworksList = -1;        // the same for tubes of the same Networks; -1 where not worked out
    std::vector<TTubeResult> Results; // dated results, by date
    std::vector<int64_t> Samples;     // the sample of each result: its sampled dates are its samples
    int32_t Undated = 0;
};

// What the screen reads: the tubes with results of the substance in the chosen networks, and the
// networks' names.
struct TScreenInput {
    std::vector<TScreenTube> Tubes;
    std::map<int64_t, QString> NetworkNames;
    // The network each network belongs to (HOORTBIJID), where it belongs to one.
    std::map<int64_t, int64_t> NetworkParents;
    // The networks asked for; empty: every network.
    std::vector<int64_t> ChosenNetworks;
};

// In order of severity on the map, the most severe first.
enum class TTrendVerdict : uint8_t { tvRise, tvNoTrend, tvFall, tvInsufficient };
inline constexpr int cTrendVerdictCount = 4;

enum class TScreenShortage : uint8_t {
    ssNone,
    ssNoDatedResults,
    ssFewYears,       // fewer than 5 yearly values
    ssFewDetectYears, // fewer than 4 years with a result above its limit
    ssTest,           // the test itself has no figures (TTrendResult's shortage says why)
};

enum class TScreenRelevance : uint8_t { srNoReference, srBelow, srAbove };

struct TTrendScreenOptions {
    // The last year of the selection; 0: the latest year of any result.
    int32_t LastYear = 0;
    // The reference value; MissingDouble or not above 0: none.
    double Reference = 0;
};

// A tube's yearly values in its row: read like a vector, and shared by the copies of the row (each screen
// of other tubes or another reference copies the rows the store keeps). The rows ScreenTubes makes share
// a block of values per part screened at once (Pool), so that copying them counts references on a few
// blocks instead of one per row, each in a place of its own. Adding a value gives the row values of its
// own.
class TRowYears {
public:
    using const_iterator = const TYearlyValue*;

    TRowYears() = default;
    // Not explicit: a row takes the vector YearlyValues gives.
    TRowYears(std::vector<TYearlyValue> aYears)
        : FSize(aYears.size()), FPool(std::make_shared<const std::vector<TYearlyValue>>(std::move(aYears))) {}

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    const TYearlyValue& front() const { return begin()[0]; }
    const TYearlyValue& back() const { return begin()[FSize - 1]; }
    const TYearlyValue& operator[](size_t aIndex) const { return begin()[aIndex]; }
    const_iterator begin() const { return FPool ? FPool->data() + FBegin : nullptr; }
    const_iterator end() const { return begin() + FSize; }
    std::span<const TYearlyValue> Span() const { return {begin(), FSize}; }
    void push_back(const TYearlyValue& aYear);

    // The values of aRows moved into one block they share.
    template <class TRows> static void Pool(TRows& aRows);

private:
    size_t FBegin = 0;
    size_t FSize = 0;
    std::shared_ptr<const std::vector<TYearlyValue>> FPool;
};

// The screen of one tube.
struct TScreenRow {
    size_t Tube = 0; // index into the input's tubes
    TRowYears Years;
    int32_t DetectYears = 0;
    int32_t Dates = 0; // sampled dates (distinct samples) up to the last year
    TScreenShortage Shortage = TScreenShortage::ssNone;
    TTrendResult Trend; // on the yearly values, when tested
    double PAdjusted = 1;
    double HighestYearly = 0;
    TScreenRelevance Relevance = TScreenRelevance::srNoReference;
    TTrendVerdict Verdict = TTrendVerdict::tvInsufficient;
    bool Relevant = false; // a rise with a yearly value above 75 % of the reference
    TTrendReversal Reversal;
    bool FewDates = false;
    bool SparsePeriods = false;

    bool Tested() const { return Shortage == TScreenShortage::ssNone; }
};

template <class TRows> void TRowYears::Pool(TRows& aRows) {
    size_t count = 0;
    for (const auto& row : aRows)
        count += row.Years.size();
    auto pool = std::make_shared<std::vector<TYearlyValue>>();
    pool->reserve(count);
    for (const auto& row : aRows)
        pool->insert(pool->end(), row.Years.begin(), row.Years.end());
    const std::shared_ptr<const std::vector<TYearlyValue>> shared = std::move(pool);
    size_t begin = 0;
    for (auto& row : aRows) {
        TRowYears& years = row.Years;
        years.FPool = shared;
        years.FBegin = begin;
        begin += years.FSize;
    }
}

struct TTrendScreenResult {
    int32_t LastYear = 0; // 0 without dated results
    double Reference = 0; // 0 without one
    std::vector<TScreenRow> Rows;
};

struct TNetworkSummary {
    int64_t MeetnetID = 0;
    QString Name;
    int32_t Tubes = 0;
    int32_t Verdicts[cTrendVerdictCount] = {};
    int32_t RelevantRises = 0;
    int32_t Reversals = 0;
};

// The trend screen of a monitoring network after the practice of groundwater trend assessment (EU
// Groundwater Directive 2006/118/EC annex IV; CIS guidance document No. 18, 2009): every tube tested at
// once on its yearly values.
class TTrendScreen {
public:
    static constexpr const char* ClassName = "TTrendScreen";

    // The rules, each in one place:
    // at least 5 yearly values and 4 years with a detect (guidance No. 18, sec. 4.4.3);
    static constexpr int32_t MinYears = 5;
    static constexpr int32_t MinDetectYears = 4;
    // flagged with fewer than 10 sampled dates, or when the three six-year periods ending with the last
    // year hold fewer than 2, 2 and 1 yearly values (the oldest period first);
    static constexpr int32_t FlagDates = 10;
    static constexpr int32_t PeriodYears = 6;
    static constexpr int32_t PeriodMinimum[3] = {2, 2, 1};
    // a false discovery rate of 0.05 over the tested tubes; a rise is relevant above 75 % of the
    // reference (the starting point for trend reversal, annex IV B 1).
    static constexpr double FalseDiscoveryRate = 0.05;
    static constexpr double RelevantFraction = 0.75;

    // The eligibility and the flags of one tube's yearly values (Shortage ssNone, ssFewYears or
    // ssFewDetectYears; FewDates; SparsePeriods).
    static void Judge(TScreenRow& aRow, int32_t aLastYear);
    // The verdict of a tested row from its adjusted p and the sign of S.
    static TTrendVerdict VerdictOf(const TScreenRow& aRow);

    // Every tube screened; p-values adjusted over the tested tubes. Never throws on data.
    static TTrendScreenResult Screen(const TScreenInput& aInput, const TTrendScreenOptions& aOptions);
    // Screen in its two steps. What each tube's own results give (yearly values, eligibility, flags,
    // test, slope and reversal; aLastYear 0 for the latest year of any result), which depends neither on
    // the other tubes nor on the reference, so that it can be kept and concluded again for another
    // choice of tubes or reference;
    // (stopped, with rows left empty, when aStop is asked to)
    static TTrendScreenResult ScreenTubes(const TScreenInput& aInput, int32_t aLastYear,
                                          const std::stop_token& aStop = {});
    // and the conclusion over the rows there are: the relevance against aReference, the p-values adjusted
    // over the tested rows, and the verdicts.
    static void Conclude(TTrendScreenResult& aResult, double aReference);
    // A screen is shared among threads in parts of at least this many tubes.
    static constexpr size_t TubesPerPart = 500;
    // aNetworks with the networks they belong to, each once: a well of a network is also in its group.
    static std::vector<int64_t> WithGroups(const std::map<int64_t, int64_t>& aParents,
                                           const std::vector<int64_t>& aNetworks);
    // Tubes per verdict in each network (a group counting the tubes of its networks): the chosen ones, or
    // every network a screened tube's well is in.
    static std::vector<TNetworkSummary> Summary(const TScreenInput& aInput,
                                                const TTrendScreenResult& aResult);
    // The most severe verdict of each well's tubes.
    static std::map<int64_t, TTrendVerdict> WellVerdicts(const TScreenInput& aInput,
                                                         const TTrendScreenResult& aResult);

    // Texts in the current language. The screen's own text of aID (a literal), looked up once per
    // language and thread: a grid asks for them in every row.
    static QString Text(const char* aID);
    static QString VerdictText(TTrendVerdict aVerdict);
    // The verdict with "relevant" and "reversal" where they apply.
    static QString VerdictText(const TScreenRow& aRow);
    static QString ShortageText(const TScreenRow& aRow);
    static QString FlagsText(const TScreenRow& aRow);
    // "above" / "below" 75 % of the reference, or "no reference".
    static QString RelevanceText(const TScreenRow& aRow);
    static QString NetworksText(const TScreenInput& aInput, const TScreenTube& aTube);
    static QString DepthText(const TScreenTube& aTube);
    // Why the screen has no rows (no dated results in the selection); empty when it has some.
    static QString EmptyText(const TTrendScreenResult& aResult);
};
