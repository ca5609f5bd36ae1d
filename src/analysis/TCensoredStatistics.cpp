#include "TCensoredStatistics.h"

#include "ParallelChunks.h"
#include "TMeetWaardenCached.h"
#include "TValueRelationships.h"

#include <algorithm>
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
    // An empty sample keeps both shares at 0 and avoids a division by zero. With 10 results, 2
    // detects and 3 limits above the reference, the share lies between 0.2 and 0.5.
    if (n > 0) {
        e.ShareLower = static_cast<double>(detectsAbove) / n;
        e.ShareUpper = static_cast<double>(detectsAbove + unplaced) / n;
    }
    // A limit equal to the reference counts here but does not widen the share above: "< 5" against
    // 5 is not assessable, yet it cannot lie above 5.
    e.NotAssessable = CountWhere(aSample.Limits, [&](double aLimit) {
        return CompareValue(aLimit, aReference, ReferenceEpsilon) != LessThanValue;
    });
    e.LimitsAbovePerformance =
        CountWhere(aSample.Limits, [&](double aLimit) { return Above(aLimit, 0.3 * aReference); });
    return e;
}

// The number above comes before the total, both in the values and in the fields they are written
// to. Without a total the bounds stay empty.
void SetProportion(int64_t aAbove, int64_t aCount, int64_t& aAboveField, int64_t& aCountField,
                   std::optional<TProportionBounds>& aBounds) {
    aAboveField = aAbove;
    aCountField = aCount;
    if (aCount > 0)
        aBounds = ClopperPearsonOneSided(aAbove, aCount);
}

// The distinct wells (or tubes) of the records of aParts, by the store's numbers aNrOfSite of their
// sites (a site without a number counts for none), as the store counts them.
int64_t DistinctSites(const std::vector<int32_t>* aParts, size_t aPartCount, const int32_t* aSiteOf,
                      const int32_t* aNrOfSite, int32_t aNumbers) {
    std::vector<uint64_t> marks(static_cast<size_t>(aNumbers + 63) / 64, 0);
    int64_t count = 0;
    for (size_t part = 0; part < aPartCount; ++part)
        for (const int32_t record : aParts[part]) {
            const int32_t nr = aNrOfSite[aSiteOf[record]];
            if (nr < 0)
                continue;
            uint64_t& word = marks[static_cast<size_t>(nr) >> 6];
            const uint64_t bit = uint64_t{1} << (nr & 63);
            count += (word & bit) == 0 ? 1 : 0;
            word |= bit;
        }
    return count;
}

// A sample this large has its Kaplan–Meier curve and lognormal fit made on a kept thread while ROS, the
// longest of the methods, runs here; aBeside (other work of the caller) goes with them. Below it the
// hand-over costs more than the methods.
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
    if (s.Records >= SideBySideFrom) {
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
    // The store lists the selected records by type, so the detects and the results below a limit are
    // read each from lists of their own, without a test of the type per record, in a few parts side
    // by side on a large selection. A detect above the reference is noted for the wells' and tubes'
    // shares: there are far fewer of those than detects.
    const TMeetWaardenColumns& records = aSelection.Columns();
    const double* values = records.Concentratie.data();
    const std::array<std::span<const int32_t>, 4> lists = {
        aSelection.SelectedRecordsOfType(ctMeasured_V), aSelection.SelectedRecordsOfType(ctBelowDetection_D),
        aSelection.SelectedRecordsOfType(ctBelowquantification_Q),
        aSelection.SelectedRecordsOfType(ctBelowReporting_R)};
    size_t total = 0;
    for (const std::span<const int32_t> list : lists)
        total += list.size();
    const bool reference = HasReference(aReference);
    std::array<TCensoredSampleBuilder, MaxParallelChunks> builders;
    std::array<std::vector<int32_t>, MaxParallelChunks> above;
    const size_t parts = ParallelChunks(total, 16384, [&](size_t aBegin, size_t aEnd, size_t aPart) {
        // Counted here and handed over at the end: parts that wrote to neighbouring counters would
        // share their cache lines and wait for each other on every record.
        TCensoredSampleBuilder builder;
        std::vector<int32_t> detectsAbove;
        size_t offset = 0; // of the list in the lists laid end to end
        for (size_t list = 0; list < lists.size(); ++list) {
            const size_t size = lists[list].size();
            const size_t from = std::clamp(aBegin, offset, offset + size) - offset;
            const size_t to = std::clamp(aEnd, offset, offset + size) - offset;
            offset += size;
            const std::span<const int32_t> part = lists[list].subspan(from, to - from);
            if (list > 0) {
                // The results of a well's tubes follow each other, mostly at the same limit: a run of
                // equal limits is counted in one step.
                if (part.empty())
                    continue;
                double limit = values[part.front()];
                int64_t run = 0;
                for (const int32_t record : part) {
                    const double value = values[record];
                    if (value == limit) {
                        ++run;
                        continue;
                    }
                    builder.AddLimit(limit, run);
                    limit = value;
                    run = 1;
                }
                builder.AddLimit(limit, run);
                continue;
            }
            // Every detect is written and only those above the reference kept: a test that went one
            // way or the other at random would cost more than the write.
            detectsAbove.resize(reference ? part.size() : 0);
            size_t kept = 0;
            for (const int32_t record : part) {
                const double value = values[record];
                builder.AddDetect(value);
                if (reference) {
                    detectsAbove[kept] = record;
                    kept += Above(value, aReference) ? 1 : 0;
                }
            }
            detectsAbove.resize(kept);
        }
        builders[aPart] = std::move(builder);
        above[aPart] = std::move(detectsAbove);
    });
    TCensoredSampleBuilder& builder = builders[0];
    for (size_t part = 1; part < parts; ++part)
        builder.Add(builders[part]);
    // The methods need only the sample; the wells and tubes are counted meanwhile, on the side thread.
    const TCensoredSample sample = builder.Build();
    std::array<int64_t, 4> counts{};
    TCensoredStatistics s = FiguresOf(sample, aReference, [&] {
        if (!reference)
            return;
        counts = {DistinctSites(above.data(), parts, records.Site.data(), records.SitePutNr.data(),
                                aSelection.CountPutten()),
                  aSelection.CountSelectedPutten(),
                  DistinctSites(above.data(), parts, records.Site.data(), records.SiteBuisNr.data(),
                                aSelection.CountBuizen()),
                  aSelection.CountSelectedBuizen()};
    });
    for (size_t type = 0; type < s.CensoredByType.size(); ++type)
        s.CensoredByType[type] = static_cast<int64_t>(lists[type + 1].size());
    if (s.Exceedance) {
        SetProportion(counts[0], counts[1], s.Exceedance->WellsAbove, s.Exceedance->Wells,
                      s.Exceedance->WellBounds);
        SetProportion(counts[2], counts[3], s.Exceedance->TubesAbove, s.Exceedance->Tubes,
                      s.Exceedance->TubeBounds);
    }
    return s;
}
