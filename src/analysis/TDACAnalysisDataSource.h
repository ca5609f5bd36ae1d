#pragma once

#include "TAnalysisDataSource.h"

class TDACDatabase;

// The measurement store's queries on an open database connection (not owned).
class TDACAnalysisDataSource : public TAnalysisDataSource {
public:
    static constexpr const char* ClassName = "TDACAnalysisDataSource";

    explicit TDACAnalysisDataSource(TDACDatabase* aDB);

    bool Connected() const override;
    std::unique_ptr<TAnalysisRowSource> OpenQuery(const QString& aSQL) override;
    // NAAMNL in "Nederlands" (and without a languages manager), NAAMUK in "English, UK"; empty for an
    // unknown substance.
    QString StofNaam(int64_t aStofID) override;
    // The substance's stored value count (AANTALMEETWAARDEN, kept by the database's recount); when that
    // is absent or zero, a count over the values table alone, far cheaper than counting the load's join.
    int32_t ExpectedValueCount(int64_t aStofID) override;

private:
    TDACDatabase* FDBNotOwned;
};
