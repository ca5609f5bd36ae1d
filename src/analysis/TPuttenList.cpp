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

// Run r (1 ..Count) holds the values Begin(r) .. End[r] of FMeetresultaten, all of site Site[r], of well
// Well[r]; slot 0 stands before the first run. The arrays have room for one run per selected record,
// but only the slots of the runs found are ever written.
struct TPuttenList::TSiteRuns {
    size_t Count = 0;
    std::unique_ptr<int32_t[]> Site;
    std::unique_ptr<size_t[]> End;
    std::unique_ptr<int32_t[]> Well;
    size_t Begin(size_t aRun) const { return End[aRun - 1]; }
    size_t Size(size_t aRun) const { return End[aRun] - End[aRun - 1]; }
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

// Every slot becomes the sum of itself and the slots before it.
void PrefixSums(std::vector<size_t>& aSlots) {
    for (size_t w = 1; w < aSlots.size(); ++w)
        aSlots[w] += aSlots[w - 1];
}

} // namespace

TPuttenList::TPuttenList(const TMeetWaardenCached* aMeetWaardenCached) {
    Assert(aMeetWaardenCached != nullptr,
           Format("%s.%s : %s", {ClassName, "Create", "aMeetWaardenCached not assigned"}));
    const TMeetWaardenColumns& columns = aMeetWaardenCached->Columns();
    // Counted from the marks the pass walks, so that it can never write past the values.
    size_t selected = 0;
    for (const uint64_t word : columns.SelectedBits)
        selected += static_cast<size_t>(std::popcount(word));
    TSiteRuns runs = CopyValues(columns, selected);
    const bool together = NumberWells(columns, runs);
    const size_t wells = FPuttenList.size();

    // Per well its first value and its first tube slot, one slot for each of its runs.
    std::vector<size_t> valueBegin(wells + 1, 0);
    std::vector<size_t> tubeBegin(wells + 1, 0);
    for (size_t r = 1; r <= runs.Count; ++r) {
        const size_t well = static_cast<size_t>(runs.Well[r]);
        valueBegin[well + 1] += runs.Size(r);
        ++tubeBegin[well + 1];
    }
    PrefixSums(valueBegin);
    PrefixSums(tubeBegin);
    // The store loads a substance's records well by well, so each well's selected values mostly lie
    // together already, in record order.
    if (!together)
        GroupValues(runs, valueBegin);
    std::vector<size_t> tubeCount(wells, 0);
    FillBuizen(columns, runs, tubeBegin, tubeCount);

    FIndex.reserve(wells);
    for (size_t w = 0; w < wells; ++w) {
        TPutItem& item = FPuttenList[w];
        item.FMeetresultaten = std::span<const TPutMeetresultaat>(FMeetresultaten.get(), FMeetresultatenCount)
                                   .subspan(valueBegin[w], valueBegin[w + 1] - valueBegin[w]);
        item.FBuizen = TPutBuizen(std::span<const int64_t>(FBuizen).subspan(tubeBegin[w], tubeCount[w]));
        FIndex.push_back({item.PutID, static_cast<int32_t>(w)});
    }
    // Wells loaded by ID come in ID order already.
    if (!std::is_sorted(FIndex.begin(), FIndex.end()))
        std::sort(FIndex.begin(), FIndex.end());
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

// The store's runs of a site that hold a selected record, as runs of the selected records: run k
// (from 1) ends after aRuns.End[k] selected records, at site aRuns.Site[k]; consecutive runs of one
// site (with an unselected run between them) become one. Returns the number of runs. Without a branch
// per run: whether a run holds a selected record is as good as random.
[[gnu::always_inline]] inline size_t SelectedRunsOf(const TMeetWaardenColumns& aColumns,
                                                    TPuttenList::TSiteRunSlots aRuns) {
    const uint64_t* const words = aColumns.SelectedBits.data();
    const size_t wordCount = aColumns.SelectedBits.size();
    size_t run = 0;
    size_t word = 0;
    size_t before = 0; // selected records in the words before `word`
    size_t last = 0;   // selected records before the current store run
    int32_t site = -1; // of the last run found
    for (size_t r = 0; r < aColumns.RunEnd.size(); ++r) {
        const size_t end = static_cast<size_t>(aColumns.RunEnd[r]);
        for (; word < end / 64; ++word)
            before += static_cast<size_t>(std::popcount(words[word]));
        const uint64_t rest = (uint64_t{1} << (end % 64)) - 1;
        const size_t k =
            before + (word < wordCount ? static_cast<size_t>(std::popcount(words[word] & rest)) : 0);
        const int32_t runSite = aColumns.RunSite[r];
        const bool found = k != last;
        run += found && runSite != site ? 1 : 0;
        site = found ? runSite : site;
        aRuns.Site[run] = site;
        aRuns.End[run] = found ? k : aRuns.End[run];
        last = k;
    }
    return run;
}

size_t SelectedRuns(const TMeetWaardenColumns& aColumns, TPuttenList::TSiteRunSlots aRuns) {
    return SelectedRunsOf(aColumns, aRuns);
}

#if defined(__x86_64__)
// The same with the processor's own bit count, which the basic instruction set lacks.
__attribute__((target("popcnt"))) size_t SelectedRunsPopcnt(const TMeetWaardenColumns& aColumns,
                                                            TPuttenList::TSiteRunSlots aRuns) {
    return SelectedRunsOf(aColumns, aRuns);
}

bool HasPopcnt() {
    static const bool has = __builtin_cpu_supports("popcnt");
    return has;
}
#endif

} // namespace

TPuttenList::TSiteRuns TPuttenList::CopyValues(const TMeetWaardenColumns& aColumns, size_t aSelected) {
    // Room for the eight values a block of records may write past the last.
    FMeetresultaten = AllocateValues(aSelected + 8);
    FMeetresultatenCount = CopySelectedValues(aColumns, FMeetresultaten.get());
    // The runs of selected records are the store's runs of a site that hold one, with their counts.
    TSiteRuns runs;
    const size_t storeRuns = aColumns.RunEnd.size();
    runs.Site = std::make_unique_for_overwrite<int32_t[]>(storeRuns + 1);
    runs.End = std::make_unique_for_overwrite<size_t[]>(storeRuns + 1);
    runs.End[0] = 0;
    runs.Site[0] = -1;
    const TSiteRunSlots slots{runs.Site.get(), runs.End.get()};
#if defined(__x86_64__)
    const size_t run = HasPopcnt() ? SelectedRunsPopcnt(aColumns, slots) : SelectedRuns(aColumns, slots);
#else
    const size_t run = SelectedRuns(aColumns, slots);
#endif
    runs.Count = run;
    Assert(runs.End[run] == FMeetresultatenCount && FMeetresultatenCount == aSelected,
           Format("%s.%s : %s", {ClassName, "Create", "selected records miscounted"}));
    return runs;
}

bool TPuttenList::NumberWells(const TMeetWaardenColumns& aColumns, TSiteRuns& aRuns) {
    const int32_t* const putNrOfSite = aColumns.SitePutNr.data();
    const int32_t putNrCount =
        aColumns.SitePutNr.empty()
            ? 0
            : *std::max_element(aColumns.SitePutNr.begin(), aColumns.SitePutNr.end()) + 1;
    std::vector<int32_t> wellOfPutNr(static_cast<size_t>(putNrCount), -1);
    // Growing would copy the wells, each many bytes, several times over.
    FPuttenList.reserve(wellOfPutNr.size());
    aRuns.Well = std::make_unique_for_overwrite<int32_t[]>(aRuns.Count + 1);
    bool together = true;
    int32_t lastPutNr = -1;
    int32_t well = -1;
    for (size_t r = 1; r <= aRuns.Count; ++r) {
        const int32_t site = aRuns.Site[r];
        const int32_t putNr = putNrOfSite[site];
        if (putNr != lastPutNr) {
            lastPutNr = putNr;
            int32_t& ofPutNr = wellOfPutNr[static_cast<size_t>(putNr)];
            // A well that had runs before: its values do not lie together.
            together = together && ofPutNr < 0;
            if (ofPutNr < 0) {
                ofPutNr = static_cast<int32_t>(FPuttenList.size());
                const TMeetWaardenColumns::TSite& first = aColumns.Sites[static_cast<size_t>(site)];
                TPutItem& item = FPuttenList.emplace_back();
                item.PutID = first.PutID;
                item.PutType = first.PutType;
                item.X_RD = first.X_RD;
                item.Y_RD = first.Y_RD;
            }
            well = ofPutNr;
        }
        aRuns.Well[r] = well;
    }
    return together;
}

void TPuttenList::GroupValues(const TSiteRuns& aRuns, const std::vector<size_t>& aValueBegin) {
    TValueArray grouped = AllocateValues(FMeetresultatenCount);
    std::vector<size_t> next(aValueBegin.begin(), aValueBegin.end() - 1);
    for (size_t r = 1; r <= aRuns.Count; ++r) {
        size_t& at = next[static_cast<size_t>(aRuns.Well[r])];
        std::copy_n(FMeetresultaten.get() + aRuns.Begin(r), aRuns.Size(r), grouped.get() + at);
        at += aRuns.Size(r);
    }
    FMeetresultaten.swap(grouped);
}

void TPuttenList::FillBuizen(const TMeetWaardenColumns& aColumns, const TSiteRuns& aRuns,
                             const std::vector<size_t>& aTubeBegin, std::vector<size_t>& aTubeCount) {
    FBuizen.resize(aTubeBegin.back());
    for (size_t r = 1; r <= aRuns.Count; ++r) {
        const size_t well = static_cast<size_t>(aRuns.Well[r]);
        const int64_t buisID = aColumns.Sites[static_cast<size_t>(aRuns.Site[r])].BuisID;
        int64_t* begin = FBuizen.data() + aTubeBegin[well];
        int64_t* end = begin + aTubeCount[well];
        if (std::find(begin, end, buisID) == end) {
            *end = buisID;
            ++aTubeCount[well];
        }
    }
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
        aMarks[w] = (aLow < aFigure[w]) & (aFigure[w] <= aHigh) ? 1 : 0;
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
