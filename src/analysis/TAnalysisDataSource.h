#pragma once

#include "TAnalysisRowSource.h"

#include <QString>

#include <cstdint>
#include <memory>

// The database side of the measurement store: an open connection that runs the store's queries and
// knows the substance names in the user's language. The store borrows it for its lifetime.
class TAnalysisDataSource {
public:
    virtual ~TAnalysisDataSource() = default;

    virtual bool Connected() const = 0;
    // Opens aSQL; the caller reads the result to its end and frees it.
    virtual std::unique_ptr<TAnalysisRowSource> OpenQuery(const QString& aSQL) = 0;
    // The name of the substance in the current language.
    virtual QString StofNaam(int64_t aStofID) = 0;
    // A cheap estimate of the number of values of a substance, for the progress bar of its load; may
    // be stale. Negative when the source has none, and the load then counts its own rows.
    virtual int32_t ExpectedValueCount(int64_t aStofID) { return -1; }
};
