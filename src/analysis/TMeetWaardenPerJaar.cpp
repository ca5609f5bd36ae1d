#include "TMeetWaardenPerJaar.h"

#include "Exception.h"
#include "TFreqPercentile.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>

namespace {

constexpr size_t TypeIndex(TConcentratieType aType) {
    return static_cast<size_t>(aType);
}

} // namespace

TMeetWaardenPerJaar::TMeetWaardenPerJaar(const TMeetWaardenCached& aStore) {
    const TMeetWaardenColumns& columns = aStore.Columns();
    const size_t n = columns.size();
    const int32_t* jaren = columns.MonsterJaar.data();
    // The selected years' range comes from the buckets that fill.
    int32_t low = MissingInteger;
    int32_t high = MissingInteger;
    columns.YearBounds(low, high);
    // Bucket b holds the year low + b; the last one the records without a year.
    const size_t years = high == MissingInteger ? 0 : static_cast<size_t>(int64_t(high) - low + 1);
    const size_t undated = years;
    const size_t buckets = years + 1;
    // Per bucket the records of each type, the measured values other than MissingDouble, and the
    // MissingDouble ones; four tables side by side, so that neighbouring records (mostly of one year)
    // do not wait for each other's counts.
    constexpr size_t Values = 5;
    constexpr size_t Missing = 6;
    constexpr size_t Row = 8;
    constexpr size_t Tables = 4;
    std::vector<int32_t> counts(Tables * buckets * Row, 0);
    // The measured values with their bucket, in record order, then moved into place by bucket. Every
    // record is written and only the wanted ones kept: which records those are follows no pattern a
    // branch could guess.
    std::vector<double> measured(n + 1);
    std::vector<uint32_t> measuredBucket(n + 1);
    size_t kept = 0;
    const uint64_t* marks = columns.SelectedBits.data();
    const TConcentratieType* types = columns.ConcentratieType.data();
    const double* concentraties = columns.Concentratie.data();
    for (size_t i = 0; i < n; ++i) {
        const auto selected = static_cast<int32_t>((marks[i >> 6] >> (i & 63)) & 1u);
        const int32_t jaar = jaren[i];
        // Only a record that is not selected can lie outside the range.
        const bool inRange = jaar != MissingInteger && jaar >= low && jaar <= high;
        const size_t bucket = inRange ? static_cast<size_t>(int64_t(jaar) - low) : undated;
        const TConcentratieType type = types[i];
        const double value = concentraties[i];
        const int32_t isMeasured = selected & static_cast<int32_t>(type == TConcentratieType::ctMeasured_V);
        const int32_t isMissing = static_cast<int32_t>(IsMissingDouble(value));
        int32_t* row = &counts[((i & (Tables - 1)) * buckets + bucket) * Row];
        row[TypeIndex(type)] += selected;
        row[Values] += isMeasured & (1 - isMissing);
        row[Missing] += isMeasured & isMissing;
        measured[kept] = value;
        measuredBucket[kept] = static_cast<uint32_t>(bucket);
        kept += static_cast<size_t>(isMeasured & (1 - isMissing));
    }
    // The four tables added up into the buckets, and the places of their values.
    std::vector<TBucket> all(buckets);
    std::vector<size_t> place(buckets);
    size_t total = 0;
    for (size_t b = 0; b < buckets; ++b) {
        int32_t row[Row] = {};
        for (size_t t = 0; t < Tables; ++t)
            for (size_t c = 0; c < Row; ++c)
                row[c] += counts[(t * buckets + b) * Row + c];
        TBucket& bucket = all[b];
        for (size_t type = 0; type < bucket.Counts.size(); ++type) {
            bucket.Counts[type] = row[type];
            FAll.Counts[type] += row[type];
        }
        bucket.HasMissing = row[Missing] > 0;
        FAll.HasMissing = FAll.HasMissing || bucket.HasMissing;
        place[b] = total;
        total += static_cast<size_t>(row[Values]);
    }
    FValues.resize(total);
    for (size_t b = 0; b < buckets; ++b)
        all[b].Values =
            std::span<double>(FValues).subspan(place[b], (b + 1 < buckets ? place[b + 1] : total) - place[b]);
    FAll.Values = FValues;
    for (size_t k = 0; k < kept; ++k)
        FValues[place[measuredBucket[k]]++] = measured[k];

    // The selected years: from the first bucket with a record to the last.
    const auto filled = [&](size_t aBucket) {
        const std::array<int32_t, 5>& c = all[aBucket].Counts;
        return c[0] + c[1] + c[2] + c[3] + c[4] > 0;
    };
    size_t first = 0;
    while (first < years && !filled(first))
        ++first;
    if (first == years)
        return;
    size_t last = years - 1;
    while (!filled(last))
        --last;
    FJaarMin = low + static_cast<int32_t>(first);
    FJaarMax = low + static_cast<int32_t>(last);
    FJaren.assign(all.begin() + static_cast<std::ptrdiff_t>(first),
                  all.begin() + static_cast<std::ptrdiff_t>(last + 1));
}

// The test on MissingInteger comes first because FJaren is empty then. With years from 1995 to
// 2003, 2000 gives index 5 and 2004 gives FEmpty. The reference points into this object and must
// not outlive it.
const TMeetWaardenPerJaar::TBucket& TMeetWaardenPerJaar::Jaar(int32_t aYear) const {
    if (FJaarMin == MissingInteger || aYear < FJaarMin || aYear > FJaarMax)
        return FEmpty;
    return FJaren[static_cast<size_t>(int64_t(aYear) - FJaarMin)];
}

int32_t TMeetWaardenPerJaar::CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes,
                                                                  int32_t aYear) const {
    const TBucket& bucket = Jaar(aYear);
    int32_t result = 0;
    for (size_t type = 0; type < std::size(bucket.Counts); ++type)
        if (aConcentrationTypes.Contains(static_cast<TConcentratieType>(type)))
            result += bucket.Counts[type];
    return result;
}

int32_t TMeetWaardenPerJaar::CountSelectedByConcentrationTypeYear(
    TConcentratieTypes aConcentrationTypes, int32_t aYear, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    const TBucket& bucket = Jaar(aYear);
    int32_t result = 0;
    for (size_t type = 0; type < std::size(bucket.Counts); ++type) {
        const auto concentratieType = static_cast<TConcentratieType>(type);
        if (aConcentrationTypes.Contains(concentratieType) &&
            concentratieType != TConcentratieType::ctMeasured_V)
            result += bucket.Counts[type];
    }
    // Only measured values are compared with the reference; MissingDouble like any other number.
    if (aConcentrationTypes.Contains(TConcentratieType::ctMeasured_V)) {
        int32_t within = 0;
        for (double value : bucket.Values)
            within +=
                arrValueRelationship.Contains(CompareValue(value, aReferenceValue, ReferenceEpsilon)) ? 1 : 0;
        const int32_t missing = bucket.Counts[TypeIndex(TConcentratieType::ctMeasured_V)] -
                                static_cast<int32_t>(bucket.Values.size());
        if (missing > 0 &&
            arrValueRelationship.Contains(CompareValue(MissingDouble, aReferenceValue, ReferenceEpsilon)))
            within += missing;
        result += within;
    }
    return result;
}

// The store's maximum: it starts at the smallest positive normal double, so a result still there means
// no value. MissingDouble lies above that start and counts like any other number.
double TMeetWaardenPerJaar::MaxOf(const TBucket& aBucket) {
    double maximum = DBL_MIN;
    for (double value : aBucket.Values)
        if (value > maximum)
            maximum = value;
    if (aBucket.HasMissing && MissingDouble > maximum)
        maximum = MissingDouble;
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

double TMeetWaardenPerJaar::MaxMeasured(int32_t aYear) const {
    return MaxOf(Jaar(aYear));
}

double TMeetWaardenPerJaar::MaxMeasured() const {
    return MaxOf(FAll);
}

// The store's percentile: the aggregator's, over the values that are not MissingDouble; MissingDouble
// when there is none. The percentiles are found together, in place: their order does not change them.
std::vector<double> TMeetWaardenPerJaar::FreqPercOf(std::span<double> aValues,
                                                    std::initializer_list<double> aFreqPercs) {
    std::vector<double> result(aFreqPercs.size(), MissingDouble);
    if (aValues.empty())
        return result;
    // TFreqPercentile's checks and its answer for a single value.
    std::vector<double> fractions;
    fractions.reserve(aFreqPercs.size());
    for (double freqPerc : aFreqPercs) {
        const double fraction = freqPerc * 0.01;
        if (!(fraction >= 0.0 && fraction <= 1.0))
            throw Exception(QStringLiteral("Illegal percentile value."));
        fractions.push_back(fraction);
    }
    if (aValues.size() == 1)
        result.assign(fractions.size(), aValues.front());
    else
        TFreqPercentile::UnitWeightPercentilesOf(aValues, fractions, result);
    return result;
}

std::vector<double> TMeetWaardenPerJaar::FreqPercMeasured(std::initializer_list<double> aFreqPercs,
                                                          int32_t aYear) const {
    return FreqPercOf(Jaar(aYear).Values, aFreqPercs);
}

std::vector<double> TMeetWaardenPerJaar::FreqPercMeasured(std::initializer_list<double> aFreqPercs) const {
    FAllScratch.assign(FValues.begin(), FValues.end());
    return FreqPercOf(FAllScratch, aFreqPercs);
}
