#pragma once

#include "TMeetWaarde.h"
#include "TValueRelationships.h"

#include <cstdint>
#include <vector>

class TMeetWaardenCached;

// The selected records of a store bucketed by sampling year in one pass. Each operation answers what
// the store's year operation of the same name answers, but reads only the records of that year, so a
// window that asks for every figure of every year walks the selection a few times instead of a few
// times per year. The buckets are a copy: they describe the selection as it was when they were made.
class TMeetWaardenPerJaar {
public:
    explicit TMeetWaardenPerJaar(const TMeetWaardenCached& aStore);

    // MonsterJaarMin and MonsterJaarMax of the store: MissingInteger when no selected record has a year.
    int32_t JaarMin() const { return FJaarMin; }
    int32_t JaarMax() const { return FJaarMax; }

    int32_t CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes, int32_t aYear) const;
    int32_t CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes, int32_t aYear,
                                                 double aReferenceValue,
                                                 const TValueRelationships& arrValueRelationship) const;
    double MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes, int32_t aYear) const;
    double FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes, double aFreqPerc,
                                               int32_t aYear) const;

private:
    struct TWaarde {
        double Concentratie;
        TConcentratieType ConcentratieType;
    };
    // The selected records of aYear in record order; empty outside the range of years.
    const std::vector<TWaarde>& Jaar(int32_t aYear) const;

    int32_t FJaarMin = MissingInteger;
    int32_t FJaarMax = MissingInteger;
    std::vector<std::vector<TWaarde>> FJaren; // index 0 is FJaarMin
    std::vector<TWaarde> FEmpty;
};
