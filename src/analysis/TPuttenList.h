#pragma once

#include "TPutItem.h"
#include "TValueRelationships.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class TMeetWaardenCached;
struct TMeetWaardenColumns;

// The wells of the current selection, in the order in which each first occurs among the selected
// records, with filters that mark wells for drawing. Its reading members keep counts and room for
// later calls: a list serves one thread at a time.
class TPuttenList {
public:
    static constexpr const char* ClassName = "TPuttenList";

    explicit TPuttenList(const TMeetWaardenCached* aMeetWaardenCached);
    ~TPuttenList();
    TPuttenList(const TPuttenList&) = delete;
    TPuttenList& operator=(const TPuttenList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(FPuttenList.size()); }
    int32_t CountSelected() const;
    // A well handed out carries the mark of the last filter and may have it changed. The filters
    // mark the wells in the list's own array and pass the marks on to the wells when one is handed
    // out next: a reference kept across a filter shows the mark from before it.
    TPutItem& Items(int32_t idx) const;
    int32_t IndexOf(int64_t aPutID) const;
    TPutItem* findPutItem(int64_t aPutID) const;

    void selectAll();
    void selectNone();
    // The relationship filters also take a braced list, which must not be read as the range form:
    // setFilterMeetwaarden(1, {LessThanValue}) is a relationship.
    void setFilterBuizen(int32_t aCount, const TValueRelationships& arrValueRelationship);
    void setFilterBuizen(int32_t aCount, std::initializer_list<TValueRelationship> arrValueRelationship) {
        setFilterBuizen(aCount, TValueRelationships(arrValueRelationship));
    }
    void setFilterMeetresultaten(int32_t aCount, const TValueRelationships& arrValueRelationship);
    void setFilterMeetresultaten(int32_t aCount,
                                 std::initializer_list<TValueRelationship> arrValueRelationship) {
        setFilterMeetresultaten(aCount, TValueRelationships(arrValueRelationship));
    }
    void setFilterMeetresultaten(int32_t aMinValue, int32_t aMaxValue);
    void setFilterMeetwaarden(int32_t aCount, const TValueRelationships& arrValueRelationship);
    void setFilterMeetwaarden(int32_t aCount,
                              std::initializer_list<TValueRelationship> arrValueRelationship) {
        setFilterMeetwaarden(aCount, TValueRelationships(arrValueRelationship));
    }
    void setFilterMeetwaarden(int32_t aMinValue, int32_t aMaxValue);
    // Lower bound excluded, upper bound included.
    void setFilterMaxMeetresultaat(double aMinValue, double aMaxValue);

    // The distinct counts of the selected wells as "%6d" texts, in increasing order: of their values
    // (wells without any left out), and of their measured values (0 included).
    void getNumberOfMeetresultaten(QStringList* intListUniqueNumbers) const;
    void getNumberOfMeetwaarden(QStringList* intListUniqueNumbers) const;
    // How many of the selected wells have each number of values: element c for the count c, from 0 to
    // the largest count of any well of the list. The same for their measured values. The range lasts
    // until the next call of either.
    std::span<const int32_t> SelectedWellsPerMeetresultaten() const;
    std::span<const int32_t> SelectedWellsPerMeetwaarden() const;

    // Copies the value, year and type of every selected record of aColumns into aOut in record order
    // and returns how many; aOut has room for eight values more. Eight records at a time where the
    // processor has AVX-512 and aWide asks for it (the tests compare both ways).
    static size_t CopySelectedValues(const TMeetWaardenColumns& aColumns, TPutMeetresultaat* aOut,
                                     bool aWide = true);

private:
    // One count per well; also in two bytes each while every count fits, which a filter reads in half
    // the time.
    struct TWellCounts {
        std::vector<int32_t> Wide;
        std::vector<uint16_t> Narrow;
    };
    // What the filters and the count lists read of every well, counted once at their first use (the
    // wells do not change once the list is built), apart from the wells: a filter then reads a few
    // bytes per well instead of a whole well.
    struct TWellFigures {
        TWellCounts Buizen;
        TWellCounts Meetresultaten;
        // Of any well; no well has more tubes or measured values than values.
        int32_t LargestCount = 0;
        // Every count fits in two bytes.
        bool Narrow = false;
        // Read from every value of every well: only for the windows that need them.
        bool MeasuredCounted = false;
        TWellCounts Meetwaarden;
        std::vector<double> MaxMeetwaarde;
    };
    // The tubes and values of every well.
    const TWellFigures& Figures() const;
    // Also the measured values and the highest of them.
    const TWellFigures& MeasuredFigures() const;
    // aMark(marks, wells) writes every well's mark anew.
    template <class Mark> void SetMarks(Mark aMark);
    // Marks the wells whose count lies from aLow to aHigh, or outside that when aOutside.
    void SetCountFilter(const TWellCounts& aCounts, int64_t aLow, int64_t aHigh, bool aOutside);
    // Marks the wells whose count's relationship to aCount is one of aRelationships.
    void SetCountFilter(const TWellCounts& aCounts, int32_t aCount,
                        const TValueRelationships& aRelationships);
    void SetAllMarks(uint8_t aMark);
    // The marks of all wells, taken from the wells when they hold the current ones.
    const uint8_t* CurrentMarks() const;
    // How many marked wells have each value of aCounts, into FWellsPerCount.
    std::span<const int32_t> TallySelected(const std::vector<int32_t>& aCounts) const;
    void CountTexts(std::span<const int32_t> aWellsPerCount, int32_t aFrom, QStringList& aTexts) const;
    // Per well (or stretch of one well) its first site and where its values and its tubes begin, and
    // where the last one's end.
    struct TWellRanges;
    // How many well numbers and tube numbers the store's entry has.
    struct TNumbers {
        size_t Putten;
        size_t Buizen;
    };
    // Cuts the selected records in one pass over the store's runs into stretches of one well, each with
    // its distinct tubes in FBuizen; tells whether a well came back, so that its stretches are more than
    // one.
    bool NumberStretches(const TMeetWaardenColumns& aColumns, const TNumbers& aNumbers,
                         const uint32_t* aMarkedBefore, TWellRanges& aStretches);
    // Joins the stretches of every well, in the order of its first, into new values and tubes.
    TWellRanges JoinStretches(const TMeetWaardenColumns& aColumns, const TNumbers& aNumbers,
                              const TWellRanges& aStretches);
    // Makes the wells from their ranges, and their index.
    void MakeWells(const TMeetWaardenColumns& aColumns, const TWellRanges& aWells);

    // The wells in one allocation; Items hands out a well for its selection mark to be changed.
    mutable std::vector<TPutItem> FPuttenList;
    // The selected values of every well, well after well. The storage is not initialised before the
    // list writes every value once: setting each value first would cost as much as a third of the build.
    struct TFreeValues {
        void operator()(TPutMeetresultaat* aValues) const;
    };
    using TValueArray = std::unique_ptr<TPutMeetresultaat[], TFreeValues>;
    static TValueArray AllocateValues(size_t aCount);
    TValueArray FMeetresultaten;
    size_t FMeetresultatenCount = 0;
    // The distinct tubes of every well, well after well; written before it is known how many there are,
    // so not initialised either.
    std::unique_ptr<int64_t[]> FBuizen;
    // (PutID, index) of every well, by PutID.
    std::vector<std::pair<int64_t, int32_t>> FIndex;

    mutable std::unique_ptr<TWellFigures> FFigures;
    // One mark per well, 1 selected: current when FMarksCurrent. The wells' own marks are current when
    // FItemsCurrent; once a well has been handed out, its mark may change there.
    mutable std::vector<uint8_t> FMarks;
    mutable bool FMarksCurrent = false;
    mutable bool FItemsCurrent = true;
    // Room the tallies reuse.
    mutable std::vector<int32_t> FTallies;
    mutable std::vector<int32_t> FWellsPerCount;
    // The "%6d" text of each count, made when a count list first needs it.
    mutable std::vector<QString> FCountTexts;
    // The counts FWellsPerCount tallies under the current marks; none when the marks changed since.
    mutable const std::vector<int32_t>* FTallied = nullptr;
};
