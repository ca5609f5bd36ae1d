#include "TMeetWaardenPerJaar.h"

#include "TAggregator.h"
#include "TMeetWaardenCached.h"

#include <cfloat>

TMeetWaardenPerJaar::TMeetWaardenPerJaar(const TMeetWaardenCached& aStore) {
    const std::span<const TMeetWaarde> records = aStore.Records();
    for (const TMeetWaarde& record : records) {
        if (!record.Selected || record.MonsterJaar == MissingInteger)
            continue;
        if (FJaarMin == MissingInteger || record.MonsterJaar < FJaarMin)
            FJaarMin = record.MonsterJaar;
        if (FJaarMax == MissingInteger || record.MonsterJaar > FJaarMax)
            FJaarMax = record.MonsterJaar;
    }
    if (FJaarMin == MissingInteger)
        return;
    FJaren.resize(static_cast<size_t>(int64_t(FJaarMax) - FJaarMin + 1));
    for (const TMeetWaarde& record : records) {
        if (record.Selected && record.MonsterJaar != MissingInteger)
            FJaren[static_cast<size_t>(record.MonsterJaar - FJaarMin)].push_back(
                {record.Concentratie, record.ConcentratieType});
    }
}

const std::vector<TMeetWaardenPerJaar::TWaarde>& TMeetWaardenPerJaar::Jaar(int32_t aYear) const {
    if (FJaarMin == MissingInteger || aYear < FJaarMin || aYear > FJaarMax)
        return FEmpty;
    return FJaren[static_cast<size_t>(int64_t(aYear) - FJaarMin)];
}

int32_t TMeetWaardenPerJaar::CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes,
                                                                  int32_t aYear) const {
    int32_t result = 0;
    for (const TWaarde& waarde : Jaar(aYear))
        result += aConcentrationTypes.Contains(waarde.ConcentratieType) ? 1 : 0;
    return result;
}

int32_t TMeetWaardenPerJaar::CountSelectedByConcentrationTypeYear(
    TConcentratieTypes aConcentrationTypes, int32_t aYear, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    int32_t result = 0;
    for (const TWaarde& waarde : Jaar(aYear)) {
        if (!aConcentrationTypes.Contains(waarde.ConcentratieType))
            continue;
        if (waarde.ConcentratieType == TConcentratieType::ctMeasured_V &&
            !arrValueRelationship.Contains(
                CompareValue(waarde.Concentratie, aReferenceValue, ReferenceEpsilon)))
            continue;
        ++result;
    }
    return result;
}

// The store's maximum: it starts at the smallest positive normal double, so a result still there means
// no value.
double TMeetWaardenPerJaar::MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                           int32_t aYear) const {
    double maximum = DBL_MIN;
    for (const TWaarde& waarde : Jaar(aYear)) {
        if (aConcentrationTypes.Contains(waarde.ConcentratieType) && waarde.Concentratie > maximum)
            maximum = waarde.Concentratie;
    }
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

double TMeetWaardenPerJaar::FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                                double aFreqPerc, int32_t aYear) const {
    TAggregator aggregator;
    for (const TWaarde& waarde : Jaar(aYear)) {
        if (aConcentrationTypes.Contains(waarde.ConcentratieType))
            aggregator.Add(waarde.Concentratie);
    }
    return aggregator.Count() > 0 ? aggregator.Percentile(aFreqPerc) : MissingDouble;
}
