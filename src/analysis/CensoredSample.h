#pragma once

#include <bit>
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
    static TCensoredSample FromValues(const std::vector<double>& aDetects,
                                      const std::vector<double>& aLimits);
};

// Counts the results of a sample as they come, one hash-table step each, so that only the distinct
// values are sorted: a selection of a few hundred thousand results has some thousands of them.
class TCensoredSampleBuilder {
public:
    void AddDetect(double aValue) { FDetects.Add(aValue); }
    void AddLimit(double aLimit, int64_t aCount = 1) { FLimits.Add(aLimit, aCount); }
    // Adds the counts of another builder (of another part of the same selection).
    void Add(const TCensoredSampleBuilder& aOther) {
        FDetects.Add(aOther.FDetects);
        FLimits.Add(aOther.FLimits);
    }
    TCensoredSample Build() const { return {FDetects.Levels(), FLimits.Levels()}; }

private:
    // Open addressing on the value's bits (+0 for -0); a slot with count 0 is free.
    class TLevelCounter {
    public:
        void Add(double aValue, int64_t aCount = 1) {
            Add(std::bit_cast<uint64_t>(aValue == 0.0 ? 0.0 : aValue), aCount);
        }
        void Add(const TLevelCounter& aOther);
        std::vector<TCensoredLevel> Levels() const;

    private:
        void Add(uint64_t aKey, int64_t aCount) {
            for (std::size_t slot = SlotOf(aKey);; slot = (slot + 1) & FMask) {
                TSlot& s = FSlots[slot];
                if (s.Key == aKey && s.Count > 0) {
                    s.Count += aCount;
                    return;
                }
                if (s.Count == 0) {
                    s = {aKey, aCount};
                    if (++FUsed * 2 > FSlots.size())
                        Grow();
                    return;
                }
            }
        }
        struct TSlot {
            uint64_t Key = 0;
            int64_t Count = 0;
        };
        std::size_t SlotOf(uint64_t aKey) const {
            // Fibonacci hashing takes the product's top bits, which every bit of the key reaches: the low
            // bits of a double's pattern are often all zero or repeat, so lower bits would collide.
            return static_cast<std::size_t>((aKey * 0x9E3779B97F4A7C15ULL) >> FShift);
        }
        void Grow();
        std::vector<TSlot> FSlots = std::vector<TSlot>(64);
        std::size_t FMask = 63;
        int FShift = 64 - 6; // 64 less the bits of a slot's index
        std::size_t FUsed = 0;
    };
    TLevelCounter FDetects;
    TLevelCounter FLimits;
};
