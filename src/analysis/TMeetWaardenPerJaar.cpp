#include "TMeetWaardenPerJaar.h"

#include "Exception.h"
#include "TFreqPercentile.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <cfloat>
#include <iterator>

namespace {

constexpr size_t TypeIndex(TConcentratieType aType) {
    return static_cast<size_t>(aType);
}

} // namespace

TMeetWaardenPerJaar::TMeetWaardenPerJaar(const TMeetWaardenCached& aStore) {
    const TMeetWaardenColumns& columns = aStore.Columns();
    const size_t n = columns.size();
    for (size_t i = 0; i < n; ++i) {
        const int32_t jaar = columns.MonsterJaar[i];
        if (!columns.Selected(i) || jaar == MissingInteger)
            continue;
        if (FJaarMin == MissingInteger || jaar < FJaarMin)
            FJaarMin = jaar;
        if (FJaarMax == MissingInteger || jaar > FJaarMax)
            FJaarMax = jaar;
    }
    if (FJaarMin != MissingInteger)
        FJaren.resize(static_cast<size_t>(int64_t(FJaarMax) - FJaarMin + 1));
    for (size_t i = 0; i < n; ++i) {
        if (!columns.Selected(i))
            continue;
        const TConcentratieType concentratieType = columns.ConcentratieType[i];
        const size_t type = TypeIndex(concentratieType);
        const bool measured = concentratieType == TConcentratieType::ctMeasured_V;
        ++FAll.Counts[type];
        if (measured)
            FAll.Measured.push_back(columns.Concentratie[i]);
        const int32_t jaar = columns.MonsterJaar[i];
        if (jaar == MissingInteger)
            continue;
        TBucket& bucket = FJaren[static_cast<size_t>(jaar - FJaarMin)];
        ++bucket.Counts[type];
        if (measured)
            bucket.Measured.push_back(columns.Concentratie[i]);
    }
}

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
    // Only measured values are compared with the reference.
    if (aConcentrationTypes.Contains(TConcentratieType::ctMeasured_V))
        for (double value : bucket.Measured)
            result +=
                arrValueRelationship.Contains(CompareValue(value, aReferenceValue, ReferenceEpsilon)) ? 1 : 0;
    return result;
}

// The store's maximum: it starts at the smallest positive normal double, so a result still there means
// no value.
double TMeetWaardenPerJaar::MaxOf(const TBucket& aBucket) {
    double maximum = DBL_MIN;
    for (double value : aBucket.Measured)
        if (value > maximum)
            maximum = value;
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

double TMeetWaardenPerJaar::MaxMeasured(int32_t aYear) const {
    return MaxOf(Jaar(aYear));
}

double TMeetWaardenPerJaar::MaxMeasured() const {
    return MaxOf(FAll);
}

// The store's percentile: the aggregator's, over the values that are not MissingDouble; MissingDouble
// when there is none. The order of the values does not change a percentile, so one copy serves all, and
// the percentiles are found together.
std::vector<double> TMeetWaardenPerJaar::FreqPercOf(const TBucket& aBucket,
                                                    std::initializer_list<double> aFreqPercs) {
    std::vector<double> quantities;
    quantities.reserve(aBucket.Measured.size());
    std::remove_copy_if(aBucket.Measured.begin(), aBucket.Measured.end(), std::back_inserter(quantities),
                        [](double aValue) { return IsMissingDouble(aValue); });
    std::vector<double> result(aFreqPercs.size(), MissingDouble);
    if (quantities.empty())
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
    if (quantities.size() == 1)
        result.assign(fractions.size(), quantities.front());
    else
        TFreqPercentile::UnitWeightPercentilesOf(quantities, fractions, result);
    return result;
}

std::vector<double> TMeetWaardenPerJaar::FreqPercMeasured(std::initializer_list<double> aFreqPercs,
                                                          int32_t aYear) const {
    return FreqPercOf(Jaar(aYear), aFreqPercs);
}

std::vector<double> TMeetWaardenPerJaar::FreqPercMeasured(std::initializer_list<double> aFreqPercs) const {
    return FreqPercOf(FAll, aFreqPercs);
}
