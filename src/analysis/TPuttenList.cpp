#include "TPuttenList.h"

#include "Exception.h"
#include "Format.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Well (or stretch of one well) w, 0 .. Count - 1, holds the values ValueBegin[w] .. ValueBegin[w + 1] of
// FMeetresultaten and the tubes TubeBegin[w] .. TubeBegin[w + 1] of FBuizen, and takes its place from
// site FirstSite[w]. The arrays have room for aSlots wells and one more.
struct TPuttenList::TWellRanges {
    size_t Count = 0;
    std::unique_ptr<int32_t[]> FirstSite;
    std::unique_ptr<size_t[]> ValueBegin;
    std::unique_ptr<size_t[]> TubeBegin;

    explicit TWellRanges(size_t aSlots)
        : FirstSite(std::make_unique_for_overwrite<int32_t[]>(aSlots + 1)),
          ValueBegin(std::make_unique_for_overwrite<size_t[]>(aSlots + 1)),
          TubeBegin(std::make_unique_for_overwrite<size_t[]>(aSlots + 1)) {}
    size_t Values(size_t aWell) const { return ValueBegin[aWell + 1] - ValueBegin[aWell]; }
    size_t Tubes(size_t aWell) const { return TubeBegin[aWell + 1] - TubeBegin[aWell]; }
};

namespace {

// The columns a well's values are copied from, read through plain pointers: the type is a byte, and a
// store of a byte could otherwise make the compiler read every column's address again per record.
struct TValueColumns {
    const double* Concentratie;
    const int32_t* MonsterJaar;
    const TConcentratieType* ConcentratieType;
    const int32_t* Site;

    explicit TValueColumns(const TMeetWaardenColumns& aColumns)
        : Concentratie(aColumns.Concentratie.data()), MonsterJaar(aColumns.MonsterJaar.data()),
          ConcentratieType(aColumns.ConcentratieType.data()), Site(aColumns.Site.data()) {}
    // Field by field: a copy of the whole padded value goes through the stack and stalls on every record.
    void Copy(size_t aRecord, TPutMeetresultaat& aValue) const {
        aValue.Concentratie = Concentratie[aRecord];
        aValue.MonsterJaar = MonsterJaar[aRecord];
        aValue.ConcentratieType = ConcentratieType[aRecord];
    }
};

#if defined(__x86_64__)
bool HasPopcnt() {
    static const bool has = __builtin_cpu_supports("popcnt");
    return has;
}

template <class TPass> __attribute__((target("popcnt"))) auto RunWithPopcnt(const TPass& aPass) {
    return aPass();
}
#endif

template <class TPass> auto RunPlain(const TPass& aPass) {
    return aPass();
}

// Runs aPass, which must be inlined, with the processor's own bit count where it has one: the basic
// instruction set lacks it, and the passes below count bits of the marks for every run.
template <class TPass> auto WithBitCount(const TPass& aPass) {
#if defined(__x86_64__)
    if (HasPopcnt())
        return RunWithPopcnt(aPass);
#endif
    return RunPlain(aPass);
}

// The marked records before each word of the marks, and in all.
[[gnu::always_inline]] inline size_t CountMarkedBefore(const std::vector<uint64_t>& aWords,
                                                       uint32_t* aBefore) {
    uint32_t marked = 0;
    for (size_t word = 0; word < aWords.size(); ++word) {
        aBefore[word] = marked;
        marked += static_cast<uint32_t>(std::popcount(aWords[word]));
    }
    return marked;
}

} // namespace

TPuttenList::TPuttenList(const TMeetWaardenCached* aMeetWaardenCached) {
    Assert(aMeetWaardenCached != nullptr,
           Format("%s.%s : %s", {ClassName, "Create", "aMeetWaardenCached not assigned"}));
    const TMeetWaardenColumns& columns = aMeetWaardenCached->Columns();
    // Counted from the marks the passes walk, so that they can never write past the values.
    const auto markedBefore = std::make_unique_for_overwrite<uint32_t[]>(columns.SelectedBits.size());
    const size_t selected = WithBitCount([&]() __attribute__((always_inline)) {
        return CountMarkedBefore(columns.SelectedBits, markedBefore.get());
    });
    // Room for the eight values a block of records may write past the last.
    FMeetresultaten = AllocateValues(selected + 8);
    FMeetresultatenCount = CopySelectedValues(columns, FMeetresultaten.get());
    Assert(FMeetresultatenCount == selected,
           Format("%s.%s : %s", {ClassName, "Create", "selected records miscounted"}));
    const TNumbers numbers{static_cast<size_t>(aMeetWaardenCached->CountPutten()),
                           static_cast<size_t>(aMeetWaardenCached->CountBuizen())};
    // The store loads a substance's records well by well, so each well's selected values mostly lie
    // together already, in record order: one stretch per well. The records of a substance merged into
    // an entry afterwards make wells come back.
    TWellRanges stretches(columns.RunEnd.size());
    // One tube at most per run of the store.
    FBuizen = std::make_unique_for_overwrite<int64_t[]>(columns.RunEnd.size() + 1);
    if (NumberStretches(columns, numbers, markedBefore.get(), stretches))
        MakeWells(columns, JoinStretches(columns, numbers, stretches));
    else
        MakeWells(columns, stretches);
}

void TPuttenList::MakeWells(const TMeetWaardenColumns& aColumns, const TWellRanges& aWells) {
    // Each well made where it is filled: made first, all wells would be written twice.
    FPuttenList.reserve(aWells.Count);
    FIndex.reserve(aWells.Count);
    const std::span<const TPutMeetresultaat> values(FMeetresultaten.get(), FMeetresultatenCount);
    const std::span<const int64_t> tubes(FBuizen.get(), aWells.TubeBegin[aWells.Count]);
    for (size_t w = 0; w < aWells.Count; ++w) {
        const TMeetWaardenColumns::TSite& first = aColumns.Sites[static_cast<size_t>(aWells.FirstSite[w])];
        TPutItem& item = FPuttenList.emplace_back();
        item.PutID = first.PutID;
        item.PutType = first.PutType;
        item.X_RD = first.X_RD;
        item.Y_RD = first.Y_RD;
        item.FMeetresultaten =
            values.subspan(aWells.ValueBegin[w], aWells.ValueBegin[w + 1] - aWells.ValueBegin[w]);
        item.FBuizen =
            TPutBuizen(tubes.subspan(aWells.TubeBegin[w], aWells.TubeBegin[w + 1] - aWells.TubeBegin[w]));
        FIndex.emplace_back(first.PutID, static_cast<int32_t>(w));
    }
    // Wells loaded by ID come in ID order already, and those only a substance added afterwards has
    // follow them: only these are sorted, then merged in.
    const auto unsorted = std::is_sorted_until(FIndex.begin(), FIndex.end());
    if (unsorted != FIndex.end()) {
        std::sort(unsorted, FIndex.end());
        std::inplace_merge(FIndex.begin(), unsorted, FIndex.end());
    }
}

void TPuttenList::TFreeValues::operator()(TPutMeetresultaat* aValues) const {
    std::free(aValues);
}

TPuttenList::TValueArray TPuttenList::AllocateValues(size_t aCount) {
    // The values are plain aggregates: storage from malloc holds them as soon as each is written.
    static_assert(std::is_aggregate_v<TPutMeetresultaat> && std::is_trivially_copyable_v<TPutMeetresultaat> &&
                  std::is_trivially_destructible_v<TPutMeetresultaat>);
    void* storage = std::malloc(std::max<size_t>(aCount, 1) * sizeof(TPutMeetresultaat));
    if (storage == nullptr)
        throw std::bad_alloc();
    return TValueArray(static_cast<TPutMeetresultaat*>(storage));
}

#if defined(__x86_64__)
namespace {

// Eight records at a time: the selected values and the selected (year, type) pairs packed apart, then
// interleaved into the values' layout of a double, then the year and the type in the next eight bytes.
__attribute__((target("avx512f,popcnt"))) size_t CopySelectedWide(const TMeetWaardenColumns& aColumns,
                                                                  TPutMeetresultaat* aOut) {
    static_assert(sizeof(TPutMeetresultaat) == 16 && offsetof(TPutMeetresultaat, Concentratie) == 0 &&
                  offsetof(TPutMeetresultaat, MonsterJaar) == 8 &&
                  offsetof(TPutMeetresultaat, ConcentratieType) == 12 && sizeof(TConcentratieType) == 1);
    const double* concentratie = aColumns.Concentratie.data();
    const int32_t* jaar = aColumns.MonsterJaar.data();
    const uint8_t* type = reinterpret_cast<const uint8_t*>(aColumns.ConcentratieType.data());
    const uint64_t* words = aColumns.SelectedBits.data();
    const size_t n = aColumns.size();
    const __m512i low = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
    const __m512i high = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
    auto* out = reinterpret_cast<char*>(aOut);
    size_t k = 0;
    const size_t chunks = n / 8;
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        const __mmask8 take = static_cast<__mmask8>(words[chunk / 8] >> ((chunk % 8) * 8));
        if (take == 0)
            continue;
        const size_t i = chunk * 8;
        const __m512d values = _mm512_maskz_compress_pd(take, _mm512_loadu_pd(concentratie + i));
        const __m512i years =
            _mm512_maskz_cvtepu32_epi64(0xFF, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(jaar + i)));
        const __m512i types =
            _mm512_maskz_cvtepu8_epi64(0xFF, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(type + i)));
        const __m512i pairs = _mm512_maskz_compress_epi64(
            take, _mm512_or_si512(years, _mm512_maskz_slli_epi64(0xFF, types, 32)));
        const __m512i bits = _mm512_castpd_si512(values);
        _mm512_storeu_si512(out + k * 16, _mm512_permutex2var_epi64(bits, low, pairs));
        _mm512_storeu_si512(out + k * 16 + 64, _mm512_permutex2var_epi64(bits, high, pairs));
        k += static_cast<size_t>(std::popcount(static_cast<uint32_t>(take)));
    }
    for (size_t i = chunks * 8; i < n; ++i) {
        if (((words[i >> 6] >> (i & 63)) & 1u) == 0)
            continue;
        aOut[k].Concentratie = concentratie[i];
        aOut[k].MonsterJaar = jaar[i];
        aOut[k].ConcentratieType = aColumns.ConcentratieType[i];
        ++k;
    }
    return k;
}

bool HasWideCopy() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("popcnt");
    return has;
}

} // namespace
#endif

size_t TPuttenList::CopySelectedValues(const TMeetWaardenColumns& aColumns, TPutMeetresultaat* aOut,
                                       bool aWide) {
#if defined(__x86_64__)
    if (aWide && HasWideCopy())
        return CopySelectedWide(aColumns, aOut);
#endif
    (void)aWide;
    const TValueColumns values(aColumns);
    const uint64_t* const words = aColumns.SelectedBits.data();
    size_t k = 0;
    for (size_t word = 0; word < aColumns.SelectedBits.size(); ++word) {
        for (uint64_t bits = words[word]; bits != 0; bits &= bits - 1)
            values.Copy(word * 64 + static_cast<size_t>(std::countr_zero(bits)), aOut[k++]);
    }
    return k;
}

namespace {

// The marked records before aEnd (1 or more): those before its word and those of its word below it.
[[gnu::always_inline]] inline size_t MarkedBefore(const uint64_t* aWords, const uint32_t* aBefore,
                                                  size_t aEnd) {
    const size_t last = aEnd - 1;
    const uint64_t upTo = ~uint64_t{0} >> (63 - (last & 63));
    return aBefore[last >> 6] + static_cast<size_t>(std::popcount(aWords[last >> 6] & upTo));
}

// Where the one pass over the store's runs keeps what it needs: per well number whether a selected
// record was met there (and one slot more that runs without one write to), per tube number the stretch
// it was last given to (-1 before), and the marked records before each word of the marks.
struct TStretchBuffers {
    uint8_t* Met;
    size_t NoneMet;
    int32_t* StretchOfBuisNr;
    const uint32_t* MarkedBefore;
};

// The pass of NumberStretches. Whether a run holds a selected record and whether it starts a stretch
// are as good as random, so the code branches on neither: the slots of the next stretch are written by
// every run until that stretch comes, and what a run without a selected record would change is kept as
// it was. Returns whether a well came back.
template <class TWells>
[[gnu::always_inline]] inline bool NumberStretchesOf(const TMeetWaardenColumns& aColumns, TWells& aStretches,
                                                     int64_t* aTubes, TStretchBuffers aBuffers) {
    const uint64_t* const words = aColumns.SelectedBits.data();
    const int32_t* const runEnd = aColumns.RunEnd.data();
    const int32_t* const runSite = aColumns.RunSite.data();
    const int32_t* const putNrOfSite = aColumns.SitePutNr.data();
    const int32_t* const buisNrOfSite = aColumns.SiteBuisNr.data();
    const TMeetWaardenColumns::TSite* const sites = aColumns.Sites.data();
    int32_t* const firstSite = aStretches.FirstSite.get();
    size_t* const valueBegin = aStretches.ValueBegin.get();
    size_t* const tubeBegin = aStretches.TubeBegin.get();
    size_t stretches = 0;
    int32_t lastPutNr = -1;  // of the last run with a selected record
    size_t last = 0;         // selected records before the current run
    size_t tubes = 0;        // distinct tubes of the stretches so far
    size_t stretchTubes = 0; // where the tubes of the current stretch begin
    int comeBack = 0;
    // Read once: the marks of the wells are bytes, and a store of a byte could otherwise make the
    // compiler read the size again per run.
    const size_t runs = aColumns.RunEnd.size();
    for (size_t r = 0; r < runs; ++r) {
        const size_t k = MarkedBefore(words, aBuffers.MarkedBefore, static_cast<size_t>(runEnd[r]));
        const bool found = k != last;
        const int32_t site = runSite[r];
        const int32_t putNr = putNrOfSite[site];
        const bool fresh = found && putNr != lastPutNr;
        comeBack |= static_cast<int>(fresh) & aBuffers.Met[putNr];
        aBuffers.Met[found ? static_cast<size_t>(putNr) : aBuffers.NoneMet] = 1;
        lastPutNr = found ? putNr : lastPutNr;
        firstSite[stretches] = site;
        valueBegin[stretches] = last;
        tubeBegin[stretches] = tubes;
        stretches += fresh ? 1 : 0;
        const int32_t stretch = static_cast<int32_t>(stretches) - 1;
        stretchTubes = fresh ? tubes : stretchTubes;
        const int32_t buisNr = buisNrOfSite[site];
        const int64_t buisID = sites[site].BuisID;
        bool freshTube;
        // A selection takes sites of one type, so either every selected site has a tube number or none
        // has (springs): those are told apart by ID.
        if (buisNr < 0) [[unlikely]] {
            freshTube = found && std::find(aTubes + stretchTubes, aTubes + tubes, buisID) == aTubes + tubes;
        } else {
            // The stretch's runs follow each other: its tube is new unless its number was last given to it.
            int32_t& ofBuisNr = aBuffers.StretchOfBuisNr[buisNr];
            freshTube = found && ofBuisNr != stretch;
            ofBuisNr = found ? stretch : ofBuisNr;
        }
        aTubes[tubes] = buisID;
        tubes += freshTube ? 1 : 0;
        last = k;
    }
    valueBegin[stretches] = last;
    tubeBegin[stretches] = tubes;
    aStretches.Count = stretches;
    return comeBack != 0;
}

} // namespace

bool TPuttenList::NumberStretches(const TMeetWaardenColumns& aColumns, const TNumbers& aNumbers,
                                  const uint32_t* aMarkedBefore, TWellRanges& aStretches) {
    std::vector<uint8_t> met(aNumbers.Putten + 1, 0);
    std::vector<int32_t> stretchOfBuisNr(aNumbers.Buizen, -1);
    const TStretchBuffers buffers{met.data(), aNumbers.Putten, stretchOfBuisNr.data(), aMarkedBefore};
    return WithBitCount([&]() __attribute__((always_inline)) {
        return NumberStretchesOf(aColumns, aStretches, FBuizen.get(), buffers);
    });
}

TPuttenList::TWellRanges TPuttenList::JoinStretches(const TMeetWaardenColumns& aColumns,
                                                    const TNumbers& aNumbers, const TWellRanges& aStretches) {
    // The wells in order of their first stretch, and the stretches well after well (sorted by counting).
    std::vector<int32_t> wellOfPutNr(aNumbers.Putten, -1);
    std::vector<size_t> wellOf(aStretches.Count);
    std::vector<size_t> stretchBegin(1, 0);
    for (size_t s = 0; s < aStretches.Count; ++s) {
        int32_t& well = wellOfPutNr[static_cast<size_t>(
            aColumns.SitePutNr[static_cast<size_t>(aStretches.FirstSite[s])])];
        if (well < 0) {
            well = static_cast<int32_t>(stretchBegin.size()) - 1;
            stretchBegin.push_back(0);
        }
        wellOf[s] = static_cast<size_t>(well);
        ++stretchBegin[wellOf[s] + 1];
    }
    const size_t wells = stretchBegin.size() - 1;
    for (size_t w = 1; w <= wells; ++w)
        stretchBegin[w] += stretchBegin[w - 1];
    std::vector<size_t> order(aStretches.Count);
    std::vector<size_t> next(stretchBegin.begin(), stretchBegin.end() - 1);
    for (size_t s = 0; s < aStretches.Count; ++s)
        order[next[wellOf[s]]++] = s;

    // The values well after well: the stretches that follow each other in both orders, as most do, are
    // copied at once. A tube of a later stretch that the well has already is left out.
    TWellRanges joined(wells);
    joined.Count = wells;
    TValueArray values = AllocateValues(FMeetresultatenCount);
    auto tubes = std::make_unique_for_overwrite<int64_t[]>(aStretches.TubeBegin[aStretches.Count] + 1);
    size_t valueAt = 0;
    size_t tubeAt = 0;
    size_t pieceFrom = 0;
    size_t pieceTo = 0;
    size_t pieceLength = 0;
    for (size_t w = 0; w < wells; ++w) {
        joined.FirstSite[w] = aStretches.FirstSite[order[stretchBegin[w]]];
        joined.ValueBegin[w] = valueAt;
        joined.TubeBegin[w] = tubeAt;
        for (size_t i = stretchBegin[w]; i < stretchBegin[w + 1]; ++i) {
            const size_t s = order[i];
            if (aStretches.ValueBegin[s] != pieceFrom + pieceLength) {
                std::copy_n(FMeetresultaten.get() + pieceFrom, pieceLength, values.get() + pieceTo);
                pieceTo += pieceLength;
                pieceFrom = aStretches.ValueBegin[s];
                pieceLength = 0;
            }
            pieceLength += aStretches.Values(s);
            valueAt += aStretches.Values(s);
            int64_t* const wellTubes = tubes.get() + joined.TubeBegin[w];
            for (size_t t = aStretches.TubeBegin[s]; t < aStretches.TubeBegin[s + 1]; ++t) {
                if (i == stretchBegin[w] ||
                    std::find(wellTubes, tubes.get() + tubeAt, FBuizen[t]) == tubes.get() + tubeAt)
                    tubes[tubeAt++] = FBuizen[t];
            }
        }
    }
    std::copy_n(FMeetresultaten.get() + pieceFrom, pieceLength, values.get() + pieceTo);
    joined.ValueBegin[wells] = valueAt;
    joined.TubeBegin[wells] = tubeAt;
    FMeetresultaten.swap(values);
    FBuizen.swap(tubes);
    return joined;
}

namespace {

// aMarks[w] := aTake(aFigure[w]) for every well, in blocks of a fixed number of wells: the compiler
// turns a block into a few vector instructions, without a branch per well.
template <class T, class Take>
void MarkEach(const T* __restrict aFigure, uint8_t* __restrict aMarks, size_t aCount, Take aTake) {
    constexpr size_t Block = 32;
    size_t w = 0;
    for (; w + Block <= aCount; w += Block) {
        for (size_t j = 0; j < Block; ++j)
            aMarks[w + j] = aTake(aFigure[w + j]) ? 1 : 0;
    }
    for (; w < aCount; ++w)
        aMarks[w] = aTake(aFigure[w]) ? 1 : 0;
}

// aMarks[w] := aLow < aFigure[w] <= aHigh. The compiler narrows comparisons of doubles to bytes only
// one at a time; sixteen at a time, as masks packed down to bytes, cost about a third.
void MarkAboveUpTo(const double* __restrict aFigure, uint8_t* __restrict aMarks, size_t aCount, double aLow,
                   double aHigh) {
    size_t w = 0;
#if defined(__SSE2__)
    const __m128d low = _mm_set1_pd(aLow);
    const __m128d high = _mm_set1_pd(aHigh);
    const __m128i one = _mm_set1_epi8(1);
    const auto take = [&](size_t aAt) {
        const __m128d x = _mm_loadu_pd(aFigure + aAt);
        return _mm_castpd_ps(_mm_and_pd(_mm_cmplt_pd(low, x), _mm_cmple_pd(x, high)));
    };
    // Four 32-bit masks of four pairs of wells, from the lower halves of their 64-bit masks.
    const auto four = [&](size_t aAt) {
        return _mm_castps_si128(_mm_shuffle_ps(take(aAt), take(aAt + 2), _MM_SHUFFLE(2, 0, 2, 0)));
    };
    for (; w + 16 <= aCount; w += 16) {
        const __m128i words = _mm_packs_epi32(four(w), four(w + 4));
        const __m128i words2 = _mm_packs_epi32(four(w + 8), four(w + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(aMarks + w),
                         _mm_and_si128(_mm_packs_epi16(words, words2), one));
    }
#endif
    for (; w < aCount; ++w)
        aMarks[w] = ((aLow < aFigure[w]) & (aFigure[w] <= aHigh)) ? 1 : 0;
}

// The wells whose count lies in [Low, High], or outside it when Outside: every count filter, with one
// comparison per well.
struct TCountRange {
    int64_t Low;
    int64_t High;
    bool Outside;
};

// The counts whose relationship to aCount is one of aRelationships.
TCountRange RangeOf(int32_t aCount, const TValueRelationships& aRelationships) {
    const bool less = aRelationships.Contains(LessThanValue);
    const bool equal = aRelationships.Contains(EqualsValue);
    const bool greater = aRelationships.Contains(GreaterThanValue);
    const int64_t count = aCount;
    if (less && greater && !equal)
        return {count, count, true};
    // Beyond every count on either side; without a relationship the range is empty.
    constexpr int64_t Beyond = int64_t{1} << 40;
    return {less ? -Beyond : (equal ? count : count + 1), greater ? Beyond : (equal ? count : count - 1),
            false};
}

// Marks the wells as aRange selects them, by their counts of type T.
template <class T>
void MarkInRange(const std::vector<T>& aCounts, uint8_t* aMarks, size_t aWells, const TCountRange& aRange) {
    const int64_t low = std::max<int64_t>(aRange.Low, std::numeric_limits<T>::min());
    const int64_t high = std::min<int64_t>(aRange.High, std::numeric_limits<T>::max());
    const uint8_t outside = aRange.Outside ? 1 : 0;
    if (low > high) {
        std::fill_n(aMarks, aWells, outside);
        return;
    }
    // From the lower bound on, as unsigned numbers: a count below it wraps around to above the span.
    using U = std::make_unsigned_t<T>;
    const U from = static_cast<U>(static_cast<T>(low));
    const U span = static_cast<U>(static_cast<U>(static_cast<T>(high)) - from);
    MarkEach(aCounts.data(), aMarks, aWells, [=](T aCount) {
        return static_cast<uint8_t>((static_cast<U>(static_cast<U>(aCount) - from) <= span) ^ outside);
    });
}

// The number of measured values of a well and the largest of them (-1 when there is none), as the well
// counts them itself (TPutItem).
struct TMeasured {
    int32_t Count;
    double Maximum;
};

// Adds one value to the counts, without a branch on its type: the types follow no pattern, and a
// branch on them is mispredicted about every other value. Another value stands in as -1, which never
// exceeds the maximum, chosen by a mask, as the compiler would branch on a plain choice.
[[gnu::always_inline]] inline void AddMeasured(const TPutMeetresultaat& aEntry, TMeasured& aTo) {
    const bool isMeasured = aEntry.ConcentratieType == TConcentratieType::ctMeasured_V;
    aTo.Count += isMeasured ? 1 : 0;
    const uint64_t take = uint64_t{0} - uint64_t{isMeasured};
    const double candidate = std::bit_cast<double>((std::bit_cast<uint64_t>(aEntry.Concentratie) & take) |
                                                   (std::bit_cast<uint64_t>(-1.0) & ~take));
    aTo.Maximum = candidate > aTo.Maximum ? candidate : aTo.Maximum;
}

TMeasured MeasuredOf(std::span<const TPutMeetresultaat> aEntries) {
    // Two maxima, of the even and the odd values, so that each comparison need not wait for the one
    // before. The largest is the same either way; only of an equal +0 and -0 may the other be kept,
    // which every comparison takes for the same.
    TMeasured even{0, -1};
    TMeasured odd{0, -1};
    const size_t n = aEntries.size();
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        AddMeasured(aEntries[i], even);
        AddMeasured(aEntries[i + 1], odd);
    }
    if (i < n)
        AddMeasured(aEntries[i], even);
    return {even.Count + odd.Count, odd.Maximum > even.Maximum ? odd.Maximum : even.Maximum};
}

} // namespace

TPuttenList::~TPuttenList() = default;

const TPuttenList::TWellFigures& TPuttenList::Figures() const {
    if (FFigures)
        return *FFigures;
    auto figures = std::make_unique<TWellFigures>();
    const size_t wells = FPuttenList.size();
    figures->Buizen.Wide.resize(wells);
    figures->Meetresultaten.Wide.resize(wells);
    for (size_t w = 0; w < wells; ++w) {
        const TPutItem& item = FPuttenList[w];
        figures->Buizen.Wide[w] = item.countBuizen();
        figures->Meetresultaten.Wide[w] = item.countMeetresultaten();
        figures->LargestCount = std::max(figures->LargestCount, figures->Meetresultaten.Wide[w]);
    }
    // No well has more tubes or measured values than values.
    figures->Narrow = figures->LargestCount <= std::numeric_limits<uint16_t>::max();
    if (figures->Narrow) {
        for (TWellCounts* counts : {&figures->Buizen, &figures->Meetresultaten})
            counts->Narrow.assign(counts->Wide.begin(), counts->Wide.end());
    }
    FFigures = std::move(figures);
    return *FFigures;
}

const TPuttenList::TWellFigures& TPuttenList::MeasuredFigures() const {
    const TWellFigures& counted = Figures();
    if (counted.MeasuredCounted)
        return counted;
    TWellFigures& figures = *FFigures;
    const size_t wells = FPuttenList.size();
    figures.Meetwaarden.Wide.resize(wells);
    figures.MaxMeetwaarde.resize(wells);
    for (size_t w = 0; w < wells; ++w) {
        const TMeasured measured = MeasuredOf(FPuttenList[w].FMeetresultaten);
        figures.Meetwaarden.Wide[w] = measured.Count;
        figures.MaxMeetwaarde[w] = measured.Maximum;
    }
    if (figures.Narrow)
        figures.Meetwaarden.Narrow.assign(figures.Meetwaarden.Wide.begin(), figures.Meetwaarden.Wide.end());
    figures.MeasuredCounted = true;
    return figures;
}

template <class Mark> void TPuttenList::SetMarks(Mark aMark) {
    FMarks.resize(FPuttenList.size());
    aMark(FMarks.data(), FMarks.size());
    FTallied = nullptr;
    FMarksCurrent = true;
    FItemsCurrent = false;
}

void TPuttenList::SetCountFilter(const TWellCounts& aCounts, int64_t aLow, int64_t aHigh, bool aOutside) {
    const TCountRange range{aLow, aHigh, aOutside};
    SetMarks([&](uint8_t* aMarks, size_t aWells) {
        if (aCounts.Narrow.size() == aWells)
            MarkInRange(aCounts.Narrow, aMarks, aWells, range);
        else
            MarkInRange(aCounts.Wide, aMarks, aWells, range);
    });
}

void TPuttenList::SetCountFilter(const TWellCounts& aCounts, int32_t aCount,
                                 const TValueRelationships& aRelationships) {
    const TCountRange range = RangeOf(aCount, aRelationships);
    SetCountFilter(aCounts, range.Low, range.High, range.Outside);
}

void TPuttenList::SetAllMarks(uint8_t aMark) {
    SetMarks([&](uint8_t* aMarks, size_t aCount) { std::fill_n(aMarks, aCount, aMark); });
}

const uint8_t* TPuttenList::CurrentMarks() const {
    if (!FMarksCurrent) {
        // The wells hold the marks, and may be changed again through a well handed out: read afresh
        // each time.
        FMarks.resize(FPuttenList.size());
        for (size_t w = 0; w < FPuttenList.size(); ++w)
            FMarks[w] = FPuttenList[w].Selected ? 1 : 0;
    }
    return FMarks.data();
}

int32_t TPuttenList::CountSelected() const {
    const uint8_t* marks = CurrentMarks();
    int32_t count = 0;
    for (size_t w = 0; w < FPuttenList.size(); ++w)
        count += marks[w];
    return count;
}

TPutItem& TPuttenList::Items(int32_t idx) const {
    // The message is made only when it is needed: the spatial plots read every well many times.
    if (idx < 0 || idx >= Count())
        Assert(false, Format("%s.%s : %s", {ClassName, "Items", "index out of range"}));
    if (!FItemsCurrent) {
        for (size_t w = 0; w < FPuttenList.size(); ++w)
            FPuttenList[w].Selected = FMarks[w] != 0;
        FItemsCurrent = true;
    }
    // The caller may change the well's mark.
    FMarksCurrent = false;
    return FPuttenList[static_cast<size_t>(idx)];
}

int32_t TPuttenList::IndexOf(int64_t aPutID) const {
    const auto it =
        std::lower_bound(FIndex.begin(), FIndex.end(), std::pair<int64_t, int32_t>{aPutID, INT32_MIN});
    return it == FIndex.end() || it->first != aPutID ? -1 : it->second;
}

TPutItem* TPuttenList::findPutItem(int64_t aPutID) const {
    const int32_t index = IndexOf(aPutID);
    return index < 0 ? nullptr : &Items(index);
}

void TPuttenList::selectAll() {
    SetAllMarks(1);
}

void TPuttenList::selectNone() {
    SetAllMarks(0);
}

void TPuttenList::setFilterBuizen(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetCountFilter(Figures().Buizen, aCount, arrValueRelationship);
}

void TPuttenList::setFilterMeetresultaten(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetCountFilter(Figures().Meetresultaten, aCount, arrValueRelationship);
}

void TPuttenList::setFilterMeetresultaten(int32_t aMinValue, int32_t aMaxValue) {
    SetCountFilter(Figures().Meetresultaten, aMinValue, aMaxValue, false);
}

void TPuttenList::setFilterMeetwaarden(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetCountFilter(MeasuredFigures().Meetwaarden, aCount, arrValueRelationship);
}

void TPuttenList::setFilterMeetwaarden(int32_t aMinValue, int32_t aMaxValue) {
    SetCountFilter(MeasuredFigures().Meetwaarden, aMinValue, aMaxValue, false);
}

void TPuttenList::setFilterMaxMeetresultaat(double aMinValue, double aMaxValue) {
    const std::vector<double>& maxima = MeasuredFigures().MaxMeetwaarde;
    SetMarks([&](uint8_t* aMarks, size_t aCount) {
        MarkAboveUpTo(maxima.data(), aMarks, aCount, aMinValue, aMaxValue);
    });
}

std::span<const int32_t> TPuttenList::TallySelected(const std::vector<int32_t>& aCounts) const {
    // A window reads the tally of its count list again for its quartiles.
    if (FMarksCurrent && FTallied == &aCounts)
        return FWellsPerCount;
    const uint8_t* marks = CurrentMarks();
    const size_t bins = static_cast<size_t>(Figures().LargestCount) + 1;
    // Four tallies, one for every fourth well: neighbouring wells often have the same count, and
    // adding to one tally each time would wait for the addition before.
    constexpr size_t Ways = 4;
    FTallies.assign(Ways * bins, 0);
    int32_t* const tallies = FTallies.data();
    const int32_t* const counts = aCounts.data();
    const size_t wells = FPuttenList.size();
    size_t w = 0;
    for (; w + Ways <= wells; w += Ways) {
        for (size_t way = 0; way < Ways; ++way)
            tallies[way * bins + static_cast<size_t>(counts[w + way])] += marks[w + way];
    }
    for (; w < wells; ++w)
        tallies[static_cast<size_t>(counts[w])] += marks[w];
    FWellsPerCount.resize(bins);
    for (size_t c = 0; c < bins; ++c)
        FWellsPerCount[c] = tallies[c] + tallies[bins + c] + tallies[2 * bins + c] + tallies[3 * bins + c];
    // Marks read from the wells may change through a well handed out: such a tally is not kept.
    FTallied = FMarksCurrent ? &aCounts : nullptr;
    return FWellsPerCount;
}

std::span<const int32_t> TPuttenList::SelectedWellsPerMeetresultaten() const {
    return TallySelected(Figures().Meetresultaten.Wide);
}

std::span<const int32_t> TPuttenList::SelectedWellsPerMeetwaarden() const {
    return TallySelected(MeasuredFigures().Meetwaarden.Wide);
}

void TPuttenList::CountTexts(std::span<const int32_t> aWellsPerCount, int32_t aFrom,
                             QStringList& aTexts) const {
    aTexts.clear();
    // Each count's text is written once per list; the lists share it.
    FCountTexts.resize(aWellsPerCount.size());
    for (size_t c = static_cast<size_t>(aFrom); c < aWellsPerCount.size(); ++c) {
        if (aWellsPerCount[c] > 0) {
            QString& text = FCountTexts[c];
            if (text.isNull())
                text = Format("%6d", {static_cast<int32_t>(c)});
            aTexts.append(text);
        }
    }
    // Sorted as texts, as the caller's list sorts them: the same as by count below a million.
    if (!std::is_sorted(aTexts.begin(), aTexts.end()))
        aTexts.sort();
}

void TPuttenList::getNumberOfMeetresultaten(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetresultaten", "list not assigned"}));
    CountTexts(SelectedWellsPerMeetresultaten(), 1, *intListUniqueNumbers);
}

void TPuttenList::getNumberOfMeetwaarden(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetwaarden", "list not assigned"}));
    CountTexts(SelectedWellsPerMeetwaarden(), 0, *intListUniqueNumbers);
}
