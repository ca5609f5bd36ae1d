#include "TPuttenList.h"

#include "Exception.h"
#include "Format.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Run r (1 ..Count) holds the values Begin(r) .. End[r] of FMeetresultaten, all of site Site[r], of well
// Well[r]; slot 0 stands before the first run. The arrays have room for one run per run of the store,
// but only the slots of the runs found are ever written.
struct TPuttenList::TSiteRuns {
    size_t Count = 0;
    std::unique_ptr<int32_t[]> Site;
    std::unique_ptr<size_t[]> End;
    std::unique_ptr<int32_t[]> Well;
    size_t Begin(size_t aRun) const { return End[aRun - 1]; }
    size_t Size(size_t aRun) const { return End[aRun] - End[aRun - 1]; }
};

// Well w (0 .. Count - 1) holds the values ValueBegin[w] .. ValueBegin[w + 1] of FMeetresultaten and the
// tubes TubeBegin[w] .. TubeBegin[w + 1] of FBuizen, and takes its place from site FirstSite[w]. The
// arrays have room for one well per run of the store and one more.
struct TPuttenList::TWellRanges {
    size_t Count = 0;
    std::unique_ptr<int32_t[]> FirstSite;
    std::unique_ptr<size_t[]> ValueBegin;
    std::unique_ptr<size_t[]> TubeBegin;

    explicit TWellRanges(size_t aStoreRuns)
        : FirstSite(std::make_unique_for_overwrite<int32_t[]>(aStoreRuns + 1)),
          ValueBegin(std::make_unique_for_overwrite<size_t[]>(aStoreRuns + 1)),
          TubeBegin(std::make_unique_for_overwrite<size_t[]>(aStoreRuns + 1)) {}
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

// Every slot becomes the sum of itself and the slots before it.
void PrefixSums(size_t* aSlots, size_t aCount) {
    for (size_t w = 1; w < aCount; ++w)
        aSlots[w] += aSlots[w - 1];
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
    TWellRanges wells(columns.RunEnd.size());
    // One tube at most per run of the store, whichever way the wells are numbered.
    FBuizen = std::make_unique_for_overwrite<int64_t[]>(columns.RunEnd.size() + 1);
    // The store loads a substance's records well by well, so each well's selected values mostly lie
    // together already, in record order.
    if (!NumberWellsTogether(columns, numbers, markedBefore.get(), wells))
        NumberWellsApart(columns, numbers, markedBefore.get(), wells);
    MakeWells(columns, wells);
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

// The marked records before aEnd (1 or more): those before its word and those of its word below it.
[[gnu::always_inline]] inline size_t MarkedBefore(const uint64_t* aWords, const uint32_t* aBefore,
                                                  size_t aEnd) {
    const size_t last = aEnd - 1;
    const uint64_t upTo = ~uint64_t{0} >> (63 - (last & 63));
    return aBefore[last >> 6] + static_cast<size_t>(std::popcount(aWords[last >> 6] & upTo));
}

// The store's runs of a site that hold a selected record, as runs of the selected records: run k
// (from 1) ends after aRuns.End[k] selected records, at site aRuns.Site[k]; consecutive runs of one
// site (with an unselected run between them) become one. Returns the number of runs. Without a branch
// per run: whether a run holds a selected record is as good as random.
[[gnu::always_inline]] inline size_t SelectedRunsOf(const TMeetWaardenColumns& aColumns,
                                                    const uint32_t* aBefore,
                                                    TPuttenList::TSiteRunSlots aRuns) {
    const uint64_t* const words = aColumns.SelectedBits.data();
    size_t run = 0;
    size_t last = 0;   // selected records before the current store run
    int32_t site = -1; // of the last run found
    for (size_t r = 0; r < aColumns.RunEnd.size(); ++r) {
        const size_t k = MarkedBefore(words, aBefore, static_cast<size_t>(aColumns.RunEnd[r]));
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

// Where the one pass over the store's runs keeps what it needs: per well number whether a selected
// record was met there (and one slot more that runs without one write to), per tube number the well
// it was last given to (-1 before), and the marked records before each word of the marks.
struct TTogetherBuffers {
    uint8_t* Met;
    size_t NoneMet;
    int32_t* WellOfBuisNr;
    const uint32_t* MarkedBefore;
};

// The pass of NumberWellsTogether. Whether a run holds a selected record and whether it starts a well
// are as good as random, so the code branches on neither: the slots of the next well are written by every
// run until that well comes, and what a run without a selected record would change is kept as it was.
template <class TWells>
[[gnu::always_inline]] inline bool NumberWellsTogetherOf(const TMeetWaardenColumns& aColumns, TWells& aWells,
                                                         int64_t* aTubes, TTogetherBuffers aBuffers) {
    const uint64_t* const words = aColumns.SelectedBits.data();
    const int32_t* const runEnd = aColumns.RunEnd.data();
    const int32_t* const runSite = aColumns.RunSite.data();
    const int32_t* const putNrOfSite = aColumns.SitePutNr.data();
    const int32_t* const buisNrOfSite = aColumns.SiteBuisNr.data();
    const TMeetWaardenColumns::TSite* const sites = aColumns.Sites.data();
    int32_t* const firstSite = aWells.FirstSite.get();
    size_t* const valueBegin = aWells.ValueBegin.get();
    size_t* const tubeBegin = aWells.TubeBegin.get();
    size_t wells = 0;
    int32_t lastPutNr = -1; // of the last run with a selected record
    size_t last = 0;        // selected records before the current run
    size_t tubes = 0;       // distinct tubes of the wells so far
    size_t wellTubes = 0;   // where the tubes of the current well begin
    // Read once: the marks of the wells are bytes, and a store of a byte could otherwise make the
    // compiler read the size again per run.
    const size_t runs = aColumns.RunEnd.size();
    for (size_t r = 0; r < runs; ++r) {
        const size_t k = MarkedBefore(words, aBuffers.MarkedBefore, static_cast<size_t>(runEnd[r]));
        const bool found = k != last;
        const int32_t site = runSite[r];
        const int32_t putNr = putNrOfSite[site];
        // While the wells' runs follow each other, a run starts a well where its well number differs
        // from the last run's; a well that comes back ends the pass.
        const bool fresh = found && putNr != lastPutNr;
        if ((static_cast<int>(fresh) & aBuffers.Met[putNr]) != 0) [[unlikely]]
            return false;
        aBuffers.Met[found ? static_cast<size_t>(putNr) : aBuffers.NoneMet] = 1;
        lastPutNr = found ? putNr : lastPutNr;
        firstSite[wells] = site;
        valueBegin[wells] = last;
        tubeBegin[wells] = tubes;
        wells += fresh ? 1 : 0;
        const int32_t well = static_cast<int32_t>(wells) - 1;
        wellTubes = fresh ? tubes : wellTubes;
        const int32_t buisNr = buisNrOfSite[site];
        const int64_t buisID = sites[site].BuisID;
        bool freshTube;
        // A selection takes sites of one type, so either every selected site has a tube number or none
        // has (springs): those are told apart by ID.
        if (buisNr < 0) [[unlikely]] {
            freshTube = found && std::find(aTubes + wellTubes, aTubes + tubes, buisID) == aTubes + tubes;
        } else {
            // The well's runs follow each other: its tube is new unless its number was last given to it.
            int32_t& ofBuisNr = aBuffers.WellOfBuisNr[buisNr];
            freshTube = found && ofBuisNr != well;
            ofBuisNr = found ? well : ofBuisNr;
        }
        aTubes[tubes] = buisID;
        tubes += freshTube ? 1 : 0;
        last = k;
    }
    valueBegin[wells] = last;
    tubeBegin[wells] = tubes;
    aWells.Count = wells;
    return true;
}

} // namespace

bool TPuttenList::NumberWellsTogether(const TMeetWaardenColumns& aColumns, const TNumbers& aNumbers,
                                      const uint32_t* aMarkedBefore, TWellRanges& aWells) {
    std::vector<uint8_t> met(aNumbers.Putten + 1, 0);
    std::vector<int32_t> wellOfBuisNr(aNumbers.Buizen, -1);
    const TTogetherBuffers buffers{met.data(), aNumbers.Putten, wellOfBuisNr.data(), aMarkedBefore};
    return WithBitCount([&]() __attribute__((always_inline)) {
        return NumberWellsTogetherOf(aColumns, aWells, FBuizen.get(), buffers);
    });
}

void TPuttenList::NumberWellsApart(const TMeetWaardenColumns& aColumns, const TNumbers& aNumbers,
                                   const uint32_t* aMarkedBefore, TWellRanges& aWells) {
    TSiteRuns runs = FindRuns(aColumns, aMarkedBefore);
    Assert(runs.End[runs.Count] == FMeetresultatenCount,
           Format("%s.%s : %s", {ClassName, "Create", "selected records miscounted"}));
    NumberWells(aColumns, aNumbers, runs, aWells);
    size_t* const valueBegin = aWells.ValueBegin.get();
    std::fill_n(valueBegin, aWells.Count + 1, size_t{0});
    for (size_t r = 1; r <= runs.Count; ++r)
        valueBegin[static_cast<size_t>(runs.Well[r]) + 1] += runs.Size(r);
    PrefixSums(valueBegin, aWells.Count + 1);
    GroupValues(runs, aWells);
    FillBuizen(aColumns, runs, aWells);
}

TPuttenList::TSiteRuns TPuttenList::FindRuns(const TMeetWaardenColumns& aColumns,
                                             const uint32_t* aMarkedBefore) {
    // The runs of selected records are the store's runs of a site that hold one, with their counts.
    TSiteRuns runs;
    const size_t storeRuns = aColumns.RunEnd.size();
    runs.Site = std::make_unique_for_overwrite<int32_t[]>(storeRuns + 1);
    runs.End = std::make_unique_for_overwrite<size_t[]>(storeRuns + 1);
    runs.End[0] = 0;
    runs.Site[0] = -1;
    const TSiteRunSlots slots{runs.Site.get(), runs.End.get()};
    runs.Count = WithBitCount([&]() __attribute__((always_inline)) {
        return SelectedRunsOf(aColumns, aMarkedBefore, slots);
    });
    return runs;
}

void TPuttenList::NumberWells(const TMeetWaardenColumns& aColumns, const TNumbers& aNumbers, TSiteRuns& aRuns,
                              TWellRanges& aWells) {
    const int32_t* const putNrOfSite = aColumns.SitePutNr.data();
    std::vector<int32_t> wellOfPutNr(aNumbers.Putten, -1);
    aRuns.Well = std::make_unique_for_overwrite<int32_t[]>(aRuns.Count + 1);
    int32_t lastPutNr = -1;
    int32_t well = -1;
    size_t wells = 0;
    for (size_t r = 1; r <= aRuns.Count; ++r) {
        const int32_t site = aRuns.Site[r];
        const int32_t putNr = putNrOfSite[site];
        if (putNr != lastPutNr) {
            lastPutNr = putNr;
            int32_t& ofPutNr = wellOfPutNr[static_cast<size_t>(putNr)];
            if (ofPutNr < 0) {
                ofPutNr = static_cast<int32_t>(wells);
                aWells.FirstSite[wells++] = site;
            }
            well = ofPutNr;
        }
        aRuns.Well[r] = well;
    }
    aWells.Count = wells;
}

void TPuttenList::GroupValues(const TSiteRuns& aRuns, const TWellRanges& aWells) {
    TValueArray grouped = AllocateValues(FMeetresultatenCount);
    std::vector<size_t> next(aWells.ValueBegin.get(), aWells.ValueBegin.get() + aWells.Count);
    for (size_t r = 1; r <= aRuns.Count; ++r) {
        size_t& at = next[static_cast<size_t>(aRuns.Well[r])];
        std::copy_n(FMeetresultaten.get() + aRuns.Begin(r), aRuns.Size(r), grouped.get() + at);
        at += aRuns.Size(r);
    }
    FMeetresultaten.swap(grouped);
}

void TPuttenList::FillBuizen(const TMeetWaardenColumns& aColumns, const TSiteRuns& aRuns,
                             TWellRanges& aWells) {
    // First one slot per run of each well, then the tubes found moved together.
    size_t* const tubeBegin = aWells.TubeBegin.get();
    std::fill_n(tubeBegin, aWells.Count + 1, size_t{0});
    for (size_t r = 1; r <= aRuns.Count; ++r)
        ++tubeBegin[static_cast<size_t>(aRuns.Well[r]) + 1];
    PrefixSums(tubeBegin, aWells.Count + 1);
    std::vector<size_t> tubeCount(aWells.Count, 0);
    int64_t* const tubes = FBuizen.get();
    for (size_t r = 1; r <= aRuns.Count; ++r) {
        const size_t well = static_cast<size_t>(aRuns.Well[r]);
        const int64_t buisID = aColumns.Sites[static_cast<size_t>(aRuns.Site[r])].BuisID;
        int64_t* begin = tubes + tubeBegin[well];
        int64_t* end = begin + tubeCount[well];
        if (std::find(begin, end, buisID) == end) {
            *end = buisID;
            ++tubeCount[well];
        }
    }
    size_t at = 0;
    for (size_t w = 0; w < aWells.Count; ++w) {
        std::memmove(tubes + at, tubes + tubeBegin[w], tubeCount[w] * sizeof(int64_t));
        tubeBegin[w] = at;
        at += tubeCount[w];
    }
    tubeBegin[aWells.Count] = at;
}

TPuttenList::~TPuttenList() = default;

int32_t TPuttenList::CountSelected() const {
    return static_cast<int32_t>(std::count_if(FPuttenList.begin(), FPuttenList.end(),
                                              [](const TPutItem& aItem) { return aItem.Selected; }));
}

TPutItem& TPuttenList::Items(int32_t idx) const {
    // The message is made only when it is needed: the spatial plots read every well many times.
    if (idx < 0 || idx >= Count())
        Assert(false, Format("%s.%s : %s", {ClassName, "Items", "index out of range"}));
    return FPuttenList[static_cast<size_t>(idx)];
}

int32_t TPuttenList::IndexOf(int64_t aPutID) const {
    const auto it =
        std::lower_bound(FIndex.begin(), FIndex.end(), std::pair<int64_t, int32_t>{aPutID, INT32_MIN});
    return it == FIndex.end() || it->first != aPutID ? -1 : it->second;
}

TPutItem* TPuttenList::findPutItem(int64_t aPutID) const {
    const int32_t index = IndexOf(aPutID);
    return index < 0 ? nullptr : &FPuttenList[static_cast<size_t>(index)];
}

template <class Predicate> void TPuttenList::SetFilter(Predicate aPredicate) {
    for (TPutItem& item : FPuttenList)
        item.Selected = aPredicate(item);
}

void TPuttenList::selectAll() {
    SetFilter([](const TPutItem&) { return true; });
}

void TPuttenList::selectNone() {
    SetFilter([](const TPutItem&) { return false; });
}

void TPuttenList::setFilterBuizen(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetFilter([&](const TPutItem& aItem) {
        return arrValueRelationship.Contains(CompareValue(int64_t{aItem.countBuizen()}, int64_t{aCount}));
    });
}

void TPuttenList::setFilterMeetresultaten(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetFilter([&](const TPutItem& aItem) {
        return arrValueRelationship.Contains(
            CompareValue(int64_t{aItem.countMeetresultaten()}, int64_t{aCount}));
    });
}

void TPuttenList::setFilterMeetresultaten(int32_t aMinValue, int32_t aMaxValue) {
    SetFilter([&](const TPutItem& aItem) {
        const int32_t count = aItem.countMeetresultaten();
        return aMinValue <= count && count <= aMaxValue;
    });
}

void TPuttenList::setFilterMeetwaarden(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetFilter([&](const TPutItem& aItem) {
        return arrValueRelationship.Contains(
            CompareValue(int64_t{aItem.countMeetwaarden()}, int64_t{aCount}));
    });
}

void TPuttenList::setFilterMeetwaarden(int32_t aMinValue, int32_t aMaxValue) {
    SetFilter([&](const TPutItem& aItem) {
        const int32_t count = aItem.countMeetwaarden();
        return aMinValue <= count && count <= aMaxValue;
    });
}

void TPuttenList::setFilterMaxMeetresultaat(double aMinValue, double aMaxValue) {
    SetFilter([&](const TPutItem& aItem) {
        const double maximum = aItem.maxMeetwaarde();
        return aMinValue < maximum && maximum <= aMaxValue;
    });
}

namespace {
// The caller's list is sorted and ignores duplicates; the texts are right-aligned, so their text order
// is their numeric order. Each distinct count is written once.
void AddUnique(QStringList& aList, std::unordered_set<int32_t>& aSeen, int32_t aCount) {
    if (!aSeen.insert(aCount).second)
        return;
    const QString text = Format("%6d", {aCount});
    if (!aList.contains(text))
        aList.append(text);
}
} // namespace

void TPuttenList::getNumberOfMeetresultaten(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetresultaten", "list not assigned"}));
    intListUniqueNumbers->clear();
    std::unordered_set<int32_t> seen;
    for (const TPutItem& item : FPuttenList) {
        if (item.Selected && item.countMeetresultaten() > 0)
            AddUnique(*intListUniqueNumbers, seen, item.countMeetresultaten());
    }
    intListUniqueNumbers->sort();
}

void TPuttenList::getNumberOfMeetwaarden(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetwaarden", "list not assigned"}));
    intListUniqueNumbers->clear();
    std::unordered_set<int32_t> seen;
    for (const TPutItem& item : FPuttenList) {
        if (item.Selected)
            AddUnique(*intListUniqueNumbers, seen, item.countMeetwaarden());
    }
    intListUniqueNumbers->sort();
}
