#pragma once

#include "TMeetWaarde.h"
#include "TValueRelationships.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class TMeetWaardenCached;

// The selected records of a store bucketed by sampling year: per year the number of records of every
// concentration type and the measured values. Each operation answers exactly what the store's
// operation of the same meaning answers, but reads only the bucket of that year, so a window that asks
// for every figure of every year walks the selection once instead of a few times per year. The buckets
// are a copy: they describe the selection as it was when they were made.
class TMeetWaardenPerJaar {
public:
    explicit TMeetWaardenPerJaar(const TMeetWaardenCached& aStore);
    // The buckets point into the object's own values.
    TMeetWaardenPerJaar(const TMeetWaardenPerJaar&) = delete;
    TMeetWaardenPerJaar& operator=(const TMeetWaardenPerJaar&) = delete;

    // MonsterJaarMin and MonsterJaarMax of the store: MissingInteger when no selected record has a year.
    int32_t JaarMin() const { return FJaarMin; }
    int32_t JaarMax() const { return FJaarMax; }

    // CountSelectedByConcentrationTypeYear of the store, both forms.
    int32_t CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes, int32_t aYear) const;
    int32_t CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes, int32_t aYear,
                                                 double aReferenceValue,
                                                 const TValueRelationships& arrValueRelationship) const;
    // MaxSelectedByConcentrationType({ctMeasured_V}, aYear), and without a year over the whole selection
    // (records without a year included).
    double MaxMeasured(int32_t aYear) const;
    double MaxMeasured() const;
    // FreqPercSelectedByConcentrationType({ctMeasured_V}, p, aYear) for every p of aFreqPercs, and without a
    // year over the whole selection; the values are gathered once for all percentiles.
    std::vector<double> FreqPercMeasured(std::initializer_list<double> aFreqPercs, int32_t aYear) const;
    std::vector<double> FreqPercMeasured(std::initializer_list<double> aFreqPercs) const;

private:
    // A year's records, or all of them. Values holds the measured values other than MissingDouble, in
    // no particular order: neither a maximum nor a percentile depends on it, so a percentile may
    // reorder them in place.
    struct TBucket {
        std::array<int32_t, 5> Counts{}; // by TConcentratieType
        std::span<double> Values;
        bool HasMissing = false; // a measured value is MissingDouble
    };
    // The bucket of aYear; an empty one outside the range of years.
    const TBucket& Jaar(int32_t aYear) const;
    static double MaxOf(const TBucket& aBucket);
    static std::vector<double> FreqPercOf(std::span<double> aValues,
                                          std::initializer_list<double> aFreqPercs);

    int32_t FJaarMin = MissingInteger;
    int32_t FJaarMax = MissingInteger;
    // The measured values year by year, then those without a year; the years' buckets point into it.
    std::vector<double> FValues;
    std::vector<TBucket> FJaren; // index 0 is FJaarMin
    TBucket FAll;                // every selected record
    TBucket FEmpty;
    // The whole selection's values for its percentiles, which must not reorder the years' buckets.
    mutable std::vector<double> FAllScratch;
};
