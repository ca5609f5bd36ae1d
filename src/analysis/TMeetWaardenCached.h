#pragma once

#include "IntegerArrays.h"
#include "TInt64List.h"
#include "TMeetWaarde.h"
#include "TMeetnetIDsTable.h"
#include "TValueRelationships.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TAnalysisDataSource;

struct TFrequencyWaarde {
    double Concentratie;
    double FreqValue; // percent
};
using TFrequencyWaardes = std::vector<TFrequencyWaarde>;

// The all-wells pseudo substance: a selection of this ID alone loads every well without values.
inline constexpr int64_t AllPuttenStofID = MissingInt64;

// The records of one entry of the store, column by column: what selection and statistics read of every
// record is held in compact columns, and what records of one tube share (the well, its place, the tube's
// depth and the well's networks) once per site.
struct TMeetWaardenColumns {
    struct TSite {
        int64_t PutID = MissingInt64;
        int64_t BuisID = MissingInt64;
        double FilterDiepteBovenM = MissingDouble;
        double FilterDiepteOnderM = MissingDouble;
        TMeetnetIDs MeetnetIDs;
        int32_t PutType = MissingInteger;
        int32_t X_RD = MissingInteger;
        int32_t Y_RD = MissingInteger;
        // The well and the tube numbered 0, 1, ... in order of first occurrence (the tube -1 for a site
        // not of type 0), so that a distinct count marks numbers instead of sorting IDs.
        int32_t PutNr = -1;
        int32_t BuisNr = -1;
    };

    // Per record.
    std::vector<double> Concentratie; // the value, or the limit for a below-limit type
    std::vector<int64_t> MonsterID;
    std::vector<int32_t> MonsterJaar;
    std::vector<int32_t> Site; // index into Sites
    std::vector<TConcentratieType> ConcentratieType;
    std::vector<uint64_t> SelectedBits; // one bit per record
    // Per site; its well and tube numbers also in arrays of their own, for the distinct counts.
    std::vector<TSite> Sites;
    std::vector<int32_t> SitePutNr;
    std::vector<int32_t> SiteBuisNr;
    // The runs of consecutive records at one site: where each run ends (after its last record), and
    // its site.
    std::vector<int32_t> RunEnd;
    std::vector<int32_t> RunSite;

    size_t size() const { return Concentratie.size(); }
    bool Selected(size_t aIndex) const { return (SelectedBits[aIndex >> 6] >> (aIndex & 63)) & 1u; }
    const TSite& SiteOf(size_t aIndex) const { return Sites[static_cast<size_t>(Site[aIndex])]; }
    // The record as the loader gave it, with its selection mark.
    TMeetWaarde Record(size_t aIndex) const;
    // For tables by year: a range [aLow, aHigh] that holds the year of every selected record with a
    // year. The years of all records, found without looking at the marks; should a stray year make that
    // range too wide for a table, the years of the selected records. MissingInteger twice when none.
    void YearBounds(int32_t& aLow, int32_t& aHigh) const;
    size_t MemoryBytes() const;
};

// A read-only view of the records of one entry; each element is rebuilt from the columns, so elements
// are values (a range-for may still bind them to a const reference).
class TMeetWaardenView {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TMeetWaarde;
        using difference_type = std::ptrdiff_t;
        using reference = TMeetWaarde;
        using pointer = void;
        Iterator() = default;
        Iterator(const TMeetWaardenColumns* aColumns, size_t aIndex) : FColumns(aColumns), FIndex(aIndex) {}
        TMeetWaarde operator*() const { return FColumns->Record(FIndex); }
        Iterator& operator++() {
            ++FIndex;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++FIndex;
            return before;
        }
        bool operator==(const Iterator& aOther) const { return FIndex == aOther.FIndex; }

    private:
        const TMeetWaardenColumns* FColumns = nullptr;
        size_t FIndex = 0;
    };

    explicit TMeetWaardenView(const TMeetWaardenColumns& aColumns) : FColumns(&aColumns) {}
    size_t size() const { return FColumns->size(); }
    bool empty() const { return FColumns->size() == 0; }
    TMeetWaarde operator[](size_t aIndex) const { return FColumns->Record(aIndex); }
    Iterator begin() const { return {FColumns, 0}; }
    Iterator end() const { return {FColumns, FColumns->size()}; }
    const TMeetWaardenColumns& Columns() const { return *FColumns; }

private:
    const TMeetWaardenColumns* FColumns;
};

// The central store of the analysis: the records of every substance set loaded during its life, the
// current selection criteria, and the counts and statistics over the selected records.
class TMeetWaardenCached {
public:
    static constexpr const char* ClassName = "TMeetWaardenCached";

    explicit TMeetWaardenCached(TAnalysisDataSource* aDB);
    TMeetWaardenCached(const TMeetWaardenCached&) = delete;
    TMeetWaardenCached& operator=(const TMeetWaardenCached&) = delete;

    // Criteria.
    void ClearSelections();
    void AddSelectionStof(int64_t aStofID);
    void SetSelectionPeriode(int32_t aBeginDate, int32_t aEndDate);
    void SetPutTypeSelection(int32_t aPutType);
    void SetSelectionFilterDiepte(double aDepthBegin, double aDepthEnd);
    void SetSelectionMeetnetID(const TInt64List* aMeetnetIDList, const QString& aMeetnetIDSelection);
    void ApplySelection();

    T1DInt64Array GetStofSelectionID() const { return FStofSelectionID.GetArray(); }
    int32_t SelectionIndex() const { return FSelectionIndex; }
    int32_t PutTypeSelection() const { return FPutTypeSelection; }
    int32_t BeginJaarSelection() const;
    int32_t EindJaarSelection() const;
    double FilterDiepteBeginSelection() const;
    double FilterDiepteEndSelection() const;
    QString MeetnetSelection() const { return FMeetnetIDSelectionAsString; }
    // BeginJaarSelection, EindJaarSelection, FilterDiepteBeginSelection and FilterDiepteEndSelection
    // together: what the criteria leave open comes from one pass over the selected records instead of
    // one pass each.
    struct TSelectionBounds {
        int32_t BeginJaar;
        int32_t EindJaar;
        double FilterDiepteBegin;
        double FilterDiepteEnd;
    };
    TSelectionBounds SelectionBounds() const;
    QString CaptionStoffen() const;

    // Records of the cache.
    int32_t Count() const;
    int32_t CountSelected() const;
    TMeetWaarde Item(int32_t aFAMeetWaarde1stIndex, int32_t aIndex) const;
    int32_t CountByStof(int32_t aFAMeetWaarde1stIndex) const;
    int32_t CountByStofSelected(int32_t aFAMeetWaarde1stIndex) const;
    // The records of the current entry, selected or not, for callers that walk them all.
    TMeetWaardenView Records() const;
    // The same records as columns, for callers that walk them often.
    const TMeetWaardenColumns& Columns() const;
    int32_t EntryCount() const { return static_cast<int32_t>(FEntries.size()); }
    int32_t SelectionFStofIDsLoadedIdx() const;

    int32_t MonsterJaarMin() const;
    int32_t MonsterJaarMax() const;
    double FilterDiepteBovenMMin() const;
    double FilterDiepteOnderMMax() const;

    // Counts of distinct wells and tubes.
    int32_t CountPutten() const;
    int32_t CountSelectedPutten() const;
    int32_t CountSelectedPuttenByConcentrationType(TConcentratieType aConcentrationType) const;
    int32_t CountSelectedPuttenByConcentrationType(TConcentratieType aConcentrationType,
                                                   double aReferenceValue,
                                                   const TValueRelationships& arrValueRelationship) const;
    int32_t CountBuizen() const;
    int32_t CountSelectedBuizen() const;
    int32_t CountSelectedBuizenByConcentrationType(TConcentratieType aConcentrationType) const;
    int32_t CountSelectedBuizenByConcentrationType(TConcentratieType aConcentrationType,
                                                   double aReferenceValue,
                                                   const TValueRelationships& arrValueRelationship) const;

    // Counts of records.
    int32_t CountSelectedByConcentrationType(TConcentratieType aConcentrationType) const;
    // The selected records of one type as their indexes in Columns(), in record order: the lists the
    // apply makes as it marks them, so a reader of one type visits no record of another.
    std::span<const int32_t> SelectedRecordsOfType(TConcentratieType aConcentrationType) const;
    int32_t CountSelectedByConcentrationType(TConcentratieType aConcentrationType, double aReferenceValue,
                                             const TValueRelationships& arrValueRelationship) const;
    int32_t CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes, int32_t aYear) const;
    int32_t CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes, int32_t aYear,
                                                 double aReferenceValue,
                                                 const TValueRelationships& arrValueRelationship) const;
    int64_t CountSelectedByMeetnetGroepPerJaar(bool aWaterbedrijven, int32_t aJaar) const;
    // CountSelectedByMeetnetGroepPerJaar of both groups for every year that has a counted result, from
    // one read of the networks and one pass over the records.
    struct TMeetnetGroepCounts {
        int64_t Waterbedrijven = 0;
        int64_t Overige = 0;
    };
    std::map<int32_t, TMeetnetGroepCounts> CountSelectedByMeetnetGroepPerJaren() const;

    // Extremes and percentiles; MissingDouble when no value qualifies.
    double MinSelectedByConcentrationType(TConcentratieType aConcentrationType) const;
    double MinSelectedByConcentrationType(TConcentratieType aConcentrationType, double aReferenceValue,
                                          const TValueRelationships& arrValueRelationship) const;
    double MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes) const;
    double MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes, int32_t aYear) const;
    double MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes, double aReferenceValue,
                                          const TValueRelationships& arrValueRelationship) const;
    double FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                               double aFreqPerc) const;
    double FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes, double aFreqPerc,
                                               int32_t aYear) const;
    double FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes, double aFreqPerc,
                                               double aReferenceValue,
                                               const TValueRelationships& arrValueRelationship) const;

    // The figures of one category of selected results; MissingDouble where no value qualifies.
    struct TCategoryFigures {
        int32_t Count = 0;
        double Min = MissingDouble;
        double Max = MissingDouble;
        double P50 = MissingDouble;
        double P90 = MissingDouble;
    };
    // The categories of the descriptive statistics from one pass over each type's selected records
    // instead of one pass per figure: [0..2] the below-limit types D, Q and R (count, minimum, maximum),
    // [3] and [4] the measured values at or below and above aReferenceValue. Each figure equals the
    // operation of the same meaning: the counts compared within ReferenceEpsilon as
    // CountSelectedByConcentrationType, the extremes and percentiles within SingleEpsilon as
    // MinSelectedByConcentrationType, MaxSelectedByConcentrationType and
    // FreqPercSelectedByConcentrationType with the relationships {<, =} and {>}.
    std::array<TCategoryFigures, 5> CategoryFigures(double aReferenceValue) const;

    TFrequencyWaardes CalculateCumFrequency() const;
    int32_t SaveSelectedToCSVFile(const QString& aFilePath) const;

    // Memory held by the cache, for the benchmarks.
    size_t MemoryBytes() const;

    // What a caller derives from the records of an entry, or reads from the database beside them (codes
    // and names that do not change while it is open), kept for reuse under a key of the caller's own; a
    // key for what an entry's records give names the entry (SelectionIndex: entries are never dropped).
    // The store is made anew for each database connection, so nothing kept outlives the database it came
    // from. Null when nothing is kept under aKey.
    std::shared_ptr<const void> Kept(const QString& aKey) const;
    void Keep(const QString& aKey, std::shared_ptr<const void> aValue) const;
    // Drops what is kept under every key that starts with aPrefix.
    void Forget(const QString& aPrefix) const;

private:
    struct TCacheEntry {
        std::vector<int64_t> StofIDs;
        TMeetWaardenColumns Columns;
        // Every network table the records point into.
        std::vector<std::shared_ptr<const TMeetnetIDsTable>> MeetnetTables;
        int32_t PutNrCount = 0;
        int32_t BuisNrCount = 0;
        std::array<int32_t, 5> TypeCounts{}; // records per TConcentratieType
        // What the criteria read of every site, in compact arrays: the sites themselves are wide.
        std::vector<int32_t> SitePutType;
        std::vector<uint8_t> SiteDepthKnown;
        std::vector<double> SiteDiepteBoven;
        std::vector<double> SiteDiepteOnder;
        // The distinct network lists of the sites (the same IDs in the same order), and each site's.
        std::vector<TMeetnetIDs> NetworkLists;
        std::vector<int32_t> SiteNetworkList;
    };
    // An entry while it is loaded and merged, before it is laid out in columns.
    struct TLoadingEntry {
        std::vector<int64_t> StofIDs;
        T1DMeetWaardes Records;
        std::vector<std::shared_ptr<const TMeetnetIDsTable>> MeetnetTables;
    };

    // What the statistics read of one selected record.
    struct TSelectedWaarde {
        double Concentratie;
        int32_t MonsterJaar;
        int32_t Site;
    };
    // The selected records of one type as a list of record numbers; each element is read from the
    // columns as the TSelectedWaarde of its record.
    class TSelectedRange {
    public:
        class Iterator {
        public:
            Iterator(const int32_t* aNr, const TMeetWaardenColumns* aColumns)
                : FNr(aNr), FColumns(aColumns) {}
            TSelectedWaarde operator*() const {
                const size_t i = static_cast<size_t>(*FNr);
                return {FColumns->Concentratie[i], FColumns->MonsterJaar[i], FColumns->Site[i]};
            }
            Iterator& operator++() {
                ++FNr;
                return *this;
            }
            bool operator==(const Iterator& aOther) const { return FNr == aOther.FNr; }

        private:
            const int32_t* FNr;
            const TMeetWaardenColumns* FColumns;
        };
        TSelectedRange(std::span<const int32_t> aNrs, const TMeetWaardenColumns* aColumns)
            : FNrs(aNrs), FColumns(aColumns) {}
        Iterator begin() const { return {FNrs.data(), FColumns}; }
        Iterator end() const { return {FNrs.data() + FNrs.size(), FColumns}; }
        size_t size() const { return FNrs.size(); }

    private:
        std::span<const int32_t> FNrs;
        const TMeetWaardenColumns* FColumns;
    };
    // The selected records of the current entry by concentration type, each list in record order; made
    // by ApplySelection when it marks the records, and from the marks when an apply failed half-way.
    struct TSelectedFacts {
        static constexpr size_t TypeCount = 5; // by TConcentratieType
        // Room for every record of the type in the entry and sixteen more, so that collecting writes
        // whole blocks of numbers without growing or branching and keeps only the selected ones.
        std::array<std::vector<int32_t>, TypeCount> Storage;
        std::array<int32_t, TypeCount> Size{};
        int32_t Count = 0;
        bool Valid = false;
        // The distinct wells and tubes among all selected records, once asked for; -1 until then.
        int32_t DistinctPutten = -1;
        int32_t DistinctBuizen = -1;
        bool HitsValid = false; // FHits flags the wells and tubes of the selected records
        const TMeetWaardenColumns* Columns = nullptr;
        TSelectedRange ByType(size_t aType) const {
            return {{Storage[aType].data(), static_cast<size_t>(Size[aType])}, Columns};
        }
    };

    // The years and depths of the selected records, worked out in one pass when first asked after the
    // records were marked (every analysis window's header shows them).
    struct TExtremes {
        int32_t MonsterJaarMin = MissingInteger;
        int32_t MonsterJaarMax = MissingInteger;
        double BovenMin = MissingDouble; // as FilterDiepteBovenMMin gives it
        double OnderMax = MissingDouble;
    };
    const TExtremes& Extremes(const char* aMethod) const;

    TLoadingEntry LoadEntry(int64_t aStofID, bool aAllowAllPutten) const;
    void Merge(TLoadingEntry& aEntry, int64_t aStofID) const;
    // Lays the loaded records out in columns and numbers their wells and tubes.
    static TCacheEntry MakeColumns(TLoadingEntry&& aLoaded);
    void MarkSelected(TCacheEntry& aEntry) const;
    // Makes room in FSelected for the records of aEntry.
    void PrepareSelected(const TCacheEntry& aEntry) const;
    // Fills FSelected from the selection marks of aEntry.
    void CollectSelected(const TCacheEntry& aEntry) const;
    // Fills FSelected.DistinctPutten and DistinctBuizen from the runs of aEntry.
    void CountDistinctSelectedAll(const TCacheEntry& aEntry) const;
    // The current entry; raises NotQueryOpened under aMethod when no selection has been applied.
    const TCacheEntry& Current(const char* aMethod) const;
    const TCacheEntry& EntryAt(int32_t aIndex) const;
    // The selected records of the current entry; raises NotQueryOpened under aMethod like Current.
    const TSelectedFacts& SelectedFacts(const char* aMethod) const;
    // The number of distinct wells (or tubes, aBuizen) among the selected records of the types in
    // aTypes that aCondition accepts.
    template <class TCondition>
    int32_t CountDistinctSelected(const char* aMethod, TConcentratieTypes aTypes, bool aBuizen,
                                  TCondition aCondition) const;
    template <class TCondition>
    double MaxSelected(const char* aMethod, TConcentratieTypes aTypes, TCondition aCondition) const;
    template <class TCondition>
    double PercentileSelected(const char* aMethod, TConcentratieTypes aTypes, double aFreqPerc,
                              TCondition aCondition) const;

    TAnalysisDataSource* FDBNotOwned;
    TInt64List FStofSelectionID;
    int32_t FSelectionIndex = -1;
    double FFilterDiepteBeginSelection = MissingDouble;
    double FFilterDiepteEndSelection = MissingDouble;
    bool FFilterDiepteSelectionSet = false;
    int32_t FPutTypeSelection = MissingInteger;
    int32_t FBeginJaarSelection = MissingInteger;
    int32_t FEindJaarSelection = MissingInteger;
    bool FPeriodeSelectionSet = false;
    TInt64List FMeetnetIDSelection;
    bool FMeetnetIDSelectionSet = false;
    QString FMeetnetIDSelectionAsString;
    std::vector<TCacheEntry> FEntries;
    mutable TSelectedFacts FSelected;
    // Reused by the percentiles and the distinct counts.
    mutable std::vector<double> FValuesBuffer;
    mutable std::vector<uint64_t> FMarksBuffer;
    mutable std::vector<uint64_t> FSortBuffer;
    mutable std::vector<uint8_t> FSiteSelected;
    // Per well number, then per tube number (and one for sites without a tube): whether a selected
    // record lies there.
    mutable std::vector<uint8_t> FHits;
    // Per distinct network list whether it lies in the selected networks.
    mutable std::vector<uint8_t> FListInNetworks;
    mutable std::map<QString, std::shared_ptr<const void>> FKept;
    mutable std::optional<TExtremes> FExtremes;
};
