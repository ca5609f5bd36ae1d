#pragma once

#include "DbTestSupport.h"
#include "DemoDatabase.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TDACAnalysisDataSource;
class TDACDatabase;
class TMeetWaardenCached;

// One selection of the main window, as the cross-checks give it to the store and to the engine.
struct TStoreCriteria {
    const char* Name;
    int32_t PutType;
    std::optional<std::pair<int32_t, int32_t>> Periode;
    std::optional<std::pair<double, double>> Diepte;
    // Indexes into the demo's networks, the largest first; set but empty selects nothing.
    std::optional<std::vector<int>> Meetnetten;
    double RefWaarde = 0.1;
};

// The sampling year as the store reads it: the sample's date, else its year.
inline constexpr const char* EngineYearSql = "COALESCE(EXTRACT(YEAR FROM M.MONSTERDATUM), M.MONSTERJAAR)";

// A copy of a demo database, its substance with the most values and its networks by size, with the
// engine's own joins and conditions for a selection as the independent reader the store's figures are
// checked against.
class EngineCrossCheckTest : public DbTempDirTest {
protected:
    explicit EngineCrossCheckTest(TDemoDatabase aDemo = {}) : FDemo(std::move(aDemo)) {}
    void SetUp() override;

    int64_t Scalar(const QString& aSQL);
    // "FROM … WHERE …" of the values the criteria select (aliases P, B, M, A, W).
    QString From(const TStoreCriteria& aCriteria) const;
    // The same criteria set on the store and applied.
    void Apply(TMeetWaardenCached& aStore, const TStoreCriteria& aCriteria) const;

    TDemoDatabase FDemo;
    std::unique_ptr<TDACDatabase> FDB;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
    int64_t FStofID = 0;
    std::vector<int64_t> FMeetnetIDs;
};
