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

private:
    template <class Predicate> void SetFilter(Predicate aPredicate);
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
};
