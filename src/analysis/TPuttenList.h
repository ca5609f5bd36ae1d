#pragma once

#include "TPutItem.h"
#include "TValueRelationships.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class TMeetWaardenCached;
struct TMeetWaardenColumns;

// The wells of the current selection, in the order in which each first occurs among the selected
// records, with filters that mark wells for drawing.
class TPuttenList {
public:
    static constexpr const char* ClassName = "TPuttenList";

    explicit TPuttenList(const TMeetWaardenCached* aMeetWaardenCached);
    ~TPuttenList();
    TPuttenList(const TPuttenList&) = delete;
    TPuttenList& operator=(const TPuttenList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(FPuttenList.size()); }
    int32_t CountSelected() const;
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

    // Copies the value, year and type of every selected record of aColumns into aOut in record order
    // and returns how many; aOut has room for eight values more. Eight records at a time where the
    // processor has AVX-512 and aWide asks for it (the tests compare both ways).
    static size_t CopySelectedValues(const TMeetWaardenColumns& aColumns, TPutMeetresultaat* aOut,
                                     bool aWide = true);

    // Where the runs of the selected records are written while they are found.
    struct TSiteRunSlots {
        int32_t* Site;
        size_t* End;
    };

private:
    template <class Predicate> void SetFilter(Predicate aPredicate);
    // The runs of selected records at one site, in record order.
    struct TSiteRuns;
    // Copies the selected values into FMeetresultaten in record order and finds their runs.
    TSiteRuns CopyValues(const TMeetWaardenColumns& aColumns, size_t aSelected);
    // Numbers the wells of the runs in order of first occurrence, makes them, and tells whether every
    // well's runs follow each other.
    bool NumberWells(const TMeetWaardenColumns& aColumns, TSiteRuns& aRuns);
    // Puts the values of every well together, well after well, when they did not lie together.
    void GroupValues(const TSiteRuns& aRuns, const std::vector<size_t>& aValueBegin);
    // Fills the distinct tubes of every well; aTubeBegin holds each well's first slot in FBuizen.
    void FillBuizen(const TMeetWaardenColumns& aColumns, const TSiteRuns& aRuns,
                    const std::vector<size_t>& aTubeBegin, std::vector<size_t>& aTubeCount);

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
    // The distinct tubes of every well, well after well.
    std::vector<int64_t> FBuizen;
    // (PutID, index) of every well, by PutID.
    std::vector<std::pair<int64_t, int32_t>> FIndex;
};
