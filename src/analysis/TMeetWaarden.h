#pragma once

#include "TMeetWaarde.h"
#include "TMeetnetIDsTable.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TAnalysisDataSource;

// The records of one load, with the network lists they point into: whoever holds the records holds
// the table too.
struct TLoadedMeetWaarden {
    T1DMeetWaardes Records;
    std::shared_ptr<const TMeetnetIDsTable> MeetnetIDs;
};

// Loads the measurement records of one substance with one query, or one record per well without
// values when no substance is set.
class TMeetWaarden {
public:
    static constexpr const char* ClassName = "TMeetWaarden";

    explicit TMeetWaarden(TAnalysisDataSource* aDB);

    void ClearSelections();
    void SetStofSelection(int64_t aStofID);
    // Adds the records of the set substance (or of all wells) to those already held.
    void Query();

    int32_t Count() const;
    TMeetWaarde Item(int32_t aIndex) const;

    // Gives the records and their network lists to the caller; the loader is empty afterwards.
    TLoadedMeetWaarden TakeRecords();

    static QString MeetwaardenSQL(int64_t aStofID);
    static QString PuttenSQL();
    // The result columns of MeetwaardenSQL, in their order.
    static const QStringList& MeetwaardenColumns();

private:
    void QueryMeetwaarden();
    void QueryPutten();
    void EnsureMeetnetIDs();

    TAnalysisDataSource* FDBNotOwned;
    bool FQueryOpened = false;
    int64_t FStofIDSelection = MissingInt64;
    bool FStofIDSelectionSet = false;
    T1DMeetWaardes FAMeetWaarde;
    std::shared_ptr<const TMeetnetIDsTable> FMeetnetIDs;
};
