#include "TCensoredStatistics.h"

#include "ParallelChunks.h"
#include "TMeetWaardenCached.h"
#include "TValueRelationships.h"

#include <bit>
#include <span>

namespace {

// The reference figures need a reference value above 0.
bool HasReference(double aReference) {
    return aReference > 0.0 && aReference != MissingDouble;
}

bool Above(double aValue, double aReference) {
    // The tolerance of the descriptive statistics' comparisons, so both windows count the same results.
    return CompareValue(aValue, aReference, ReferenceEpsilon) == GreaterThanValue;
}

int64_t CountWhere(const std::vector<TCensoredLevel>& aLevels, auto aCondition) {
    int64_t count = 0;
    for (const TCensoredLevel& level : aLevels)
        if (aCondition(level.Value))
            count += level.Count;
    return count;
}

TCensoredExceedance ResultsAgainst(const TCensoredSample& aSample, double aReference) {
    TCensoredExceedance e;
    e.Reference = aReference;
    const auto n = static_cast<double>(aSample.Count());
    const auto above = [&](double aValue) { return Above(aValue, aReference); };
    const int64_t detectsAbove = CountWhere(aSample.Detects, above);
    const int64_t unplaced = CountWhere(aSample.Limits, above);
    if (n > 0) {
        e.ShareLower = static_cast<double>(detectsAbove) / n;
        e.ShareUpper = static_cast<double>(detectsAbove + unplaced) / n;
    }
    e.NotAssessable = CountWhere(aSample.Limits, [&](double aLimit) {
        return CompareValue(aLimit, aReference, ReferenceEpsilon) != LessThanValue;
    });
    e.LimitsAbovePerformance =
        CountWhere(aSample.Limits, [&](double aLimit) { return Above(aLimit, 0.3 * aReference); });
    return e;
}

void SetProportion(int64_t aAbove, int64_t aCount, int64_t& aAboveField, int64_t& aCountField,
                   std::optional<TProportionBounds>& aBounds) {
    aAboveField = aAbove;
    aCountField = aCount;
    if (aCount > 0)
        aBounds = ClopperPearsonOneSided(aAbove, aCount);
}

// The words of aWords from the first that is not 0 to the last, eight words tested at a time: a
// selection is a few thousand words among the tens of thousands of the whole store.
std::span<const uint64_t> SetRange(const std::vector<uint64_t>& aWords) {
    constexpr size_t Block = 8;
    const auto zero = [&](size_t aFrom) { // the Block words from aFrom are all 0
        uint64_t any = 0;
        for (size_t i = 0; i < Block; ++i)
            any |= aWords[aFrom + i];
        return any == 0;
    };
    size_t begin = 0;
    size_t end = aWords.size();
    while (end - begin >= Block && zero(begin))
        begin += Block;
    while (begin < end && aWords[begin] == 0)
        ++begin;
    while (end - begin >= Block && zero(end - Block))
        end -= Block;
    while (end > begin && aWords[end - 1] == 0)
        --end;
    return {aWords.data() + begin, end - begin};
}

// A sample this large has its Kaplan–Meier curve and lognormal fit made on a thread of their own while
// ROS, the longest of the methods, runs here; aBeside (other work of the caller) goes with them.
constexpr int64_t SideBySideFrom = 32768;

template <class TBeside>
TCensoredStatistics FiguresOf(const TCensoredSample& aSample, double aReference, const TBeside& aBeside) {
    TCensoredStatistics s;
    s.Records = aSample.Count();
    s.Detects = aSample.DetectCount();
    s.DistinctLimits = static_cast<int64_t>(aSample.Limits.size());
    s.LimitLevels = aSample.Limits;
    if (!aSample.Limits.empty()) {
        s.LowestLimit = aSample.Limits.front().Value;
        s.HighestLimit = aSample.Limits.back().Value;
    }
    const TCensoredSample positive = aSample.Positive();
    s.NonPositive = aSample.Count() - positive.Count();
    // Each side writes members of its own.
    const auto beside = [&] {
        s.KaplanMeier = KaplanMeier(aSample);
        s.Lognormal = CensoredLognormalMle(positive);
        aBeside();
    };
    const auto here = [&] { s.Ros = RegressionOnOrderStatistics(positive); };
    if (s.Records >= SideBySideFrom && UsableCores() > 1) {
        SideBySide(beside, here);
    } else {
        beside();
        here();
    }
    if (HasReference(aReference))
        s.Exceedance = ResultsAgainst(aSample, aReference);
    return s;
}

} // namespace

TCensoredStatistics CensoredStatisticsOfValues(const std::vector<double>& aDetects,
                                               const std::vector<double>& aLimits, double aReference) {
    TCensoredStatistics s = FiguresOf(TCensoredSample::FromValues(aDetects, aLimits), aReference, [] {});
    s.CensoredByType[0] = static_cast<int64_t>(aLimits.size());
    return s;
}

TCensoredStatistics CensoredStatistics(const TMeetWaardenCached& aSelection, double aReference) {
    using enum TConcentratieType;
    // The records are read in a few parts side by side on a large selection, each counted on its own.
    // The selection's bit set is walked a word of 64 records at a time, so the unselected records of
    // other substances cost one test per word, and only the set bits are visited.
    const TMeetWaardenColumns& records = aSelection.Columns();
    // The parts share out the words from the first selected record to the last: the records of one
    // substance lie together, so parts over all words would leave most of them to one part.
    const std::span<const uint64_t> words = SetRange(records.SelectedBits);
    const auto firstWord = static_cast<size_t>(words.data() - records.SelectedBits.data());
    const double* values = records.Concentratie.data();
    const TConcentratieType* typesOf = records.ConcentratieType.data();
    std::array<TCensoredSampleBuilder, MaxParallelChunks> builders;
    std::array<std::array<int64_t, 3>, MaxParallelChunks> types{};
    const size_t parts = ParallelChunks(words.size(), 256, [&](size_t aBegin, size_t aEnd, size_t aPart) {
        // Counted here and handed over at the end: parts that wrote to neighbouring counters would
        // share their cache lines and wait for each other on every record.
        TCensoredSampleBuilder builder;
        std::array<int64_t, 3> byType{};
        for (size_t word = aBegin; word < aEnd; ++word) {
            for (uint64_t bits = words[word]; bits != 0; bits &= bits - 1) {
                const size_t record = ((firstWord + word) << 6) | static_cast<size_t>(std::countr_zero(bits));
                const TConcentratieType type = typesOf[record];
                switch (type) {
                case ctMeasured_V:
                    builder.AddDetect(values[record]);
                    break;
                case ctBelowDetection_D:
                case ctBelowquantification_Q:
                case ctBelowReporting_R:
                    builder.AddLimit(values[record]);
                    ++byType[static_cast<size_t>(type) - 1];
                    break;
                case ctUnknown:
                    break;
                }
            }
        }
        builders[aPart] = std::move(builder);
        types[aPart] = byType;
    });
    TCensoredSampleBuilder& builder = builders[0];
    std::array<int64_t, 3> byType = types[0];
    for (size_t part = 1; part < parts; ++part) {
        builder.Add(builders[part]);
        for (size_t type = 0; type < byType.size(); ++type)
            byType[type] += types[part][type];
    }
    // The methods need only the sample; the store's counts of wells and tubes are asked meanwhile, on
    // the side thread alone.
    const TCensoredSample sample = builder.Build();
    std::array<int64_t, 4> counts{};
    TCensoredStatistics s = FiguresOf(sample, aReference, [&] {
        if (!HasReference(aReference))
            return;
        const TValueRelationships greater{GreaterThanValue};
        counts = {aSelection.CountSelectedPuttenByConcentrationType(ctMeasured_V, aReference, greater),
                  aSelection.CountSelectedPutten(),
                  aSelection.CountSelectedBuizenByConcentrationType(ctMeasured_V, aReference, greater),
                  aSelection.CountSelectedBuizen()};
    });
    s.CensoredByType = byType;
    if (s.Exceedance) {
        SetProportion(counts[0], counts[1], s.Exceedance->WellsAbove, s.Exceedance->Wells,
                      s.Exceedance->WellBounds);
        SetProportion(counts[2], counts[3], s.Exceedance->TubesAbove, s.Exceedance->Tubes,
                      s.Exceedance->TubeBounds);
    }
    return s;
}
