#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One distinct value of a sample and the number of results at it.
struct TCensoredLevel {
    double Value;
    int64_t Count;
};

// A sample of left-censored results, sorted once: the distinct detected values and the distinct limits
// of the results below a limit ("< limit"), each ascending with its count. The methods walk these
// levels, so their work grows with the number of distinct values rather than with the records.
struct TCensoredSample {
    std::vector<TCensoredLevel> Detects;
    std::vector<TCensoredLevel> Limits;

    int64_t DetectCount() const;
    int64_t CensoredCount() const;
    int64_t Count() const { return DetectCount() + CensoredCount(); }
    // The results a lognormal method can take: detects and limits above 0.
    TCensoredSample Positive() const;

    // Counts the ties of the values and sorts the distinct ones (the arguments are left as they are).
    static TCensoredSample FromValues(const std::vector<double>& aDetects, const std::vector<double>& aLimits);
};

// Counts the results of a sample as they come, one hash-table step each, so that only the distinct
// values are sorted: a selection of a few hundred thousand results has some thousands of them.
class TCensoredSampleBuilder {
public:
    void AddDetect(double aValue) { FDetects.Add(aValue); }
    void AddLimit(double aLimit) { FLimits.Add(aLimit); }
    TCensoredSample Build() const { return {FDetects.Levels(), FLimits.Levels()}; }

private:
    // Open addressing on the value's bits; a run of equal values (common: one limit for a whole
    // laboratory series) is counted without a look-up.
    class TLevelCounter {
    public:
        void Add(double aValue) {
            if (FRunCount > 0 && aValue == FRunValue) {
                ++FRunCount;
                return;
            }
            Flush();
            FRunValue = aValue;
            FRunCount = 1;
        }
        std::vector<TCensoredLevel> Levels() const;

    private:
        void Flush();
        void Insert(double aValue, int64_t aCount);
        void Grow();
        std::vector<uint64_t> FKeys;
        std::vector<TCensoredLevel> FSlots;
        std::size_t FUsed = 0;
        double FRunValue = 0.0;
        int64_t FRunCount = 0;
    };
    TLevelCounter FDetects;
    TLevelCounter FLimits;
};
