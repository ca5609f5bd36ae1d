#pragma once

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

    // Sorts the values (reordering the arguments) and counts their ties.
    static TCensoredSample FromValues(std::vector<double>& aDetects, std::vector<double>& aLimits);
};
