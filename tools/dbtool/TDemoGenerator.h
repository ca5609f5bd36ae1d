#pragma once

#include "TCountryOutline.h"
#include "TRandom.h"
#include "TReferenceData.h"
#include "TRowSink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct TDemoOptions {
    int64_t FValues = 300000; // measurement values wanted; the plan stops at the first sample reaching it
    // Wells wanted at least; those planned after the values are complete have no tubes.
    int64_t FWells = 0;
    uint64_t FSeed = 1;
    // Off: some wells belong to two networks. On: every well to exactly one.
    bool FOneNetworkPerWell = false;
    int32_t FFirstYear = 2000;
    int32_t FLastYear = 2024;
};

// Called while rows are written: table name, rows written so far, rows of the table in total.
using TDemoProgress = std::function<void(const QString& aTable, int64_t aDone, int64_t aTotal)>;

// Synthetic monitoring data on top of the reference tables: owners, laboratories, sampling rounds,
// wells on land (springs in South Limburg), tubes, land use, samples, analyses and values. Everything
// derives from the random seed; IDs count from 1 in every table.
class TDemoGenerator {
public:
    // Network groups of the reference data; the sampling rounds and laboratories follow them.
    enum TNetworkGroup { ngNational, ngProvincial, ngSprings, ngWaterCompany, ngCount };

    struct TWell {
        int64_t FPutID;
        int32_t FX, FY;
        int32_t FTypeBron;
        int32_t FProvince;
        int64_t FPutEigenaarID;
        TNetworkGroup FGroup;
        std::vector<int64_t> FMeetnetIDs;
    };
    struct TTube {
        int64_t FBuisID;
        size_t FWell; // index into Wells()
        int32_t FBuisNr;
        double FTop, FBottom; // MissingDouble when unknown
        double FAgriShare;    // percent, for the detection odds; 50 when the tube has no land use
        bool FHasLandUse;
        // BUIS_META in column order after BUISID: nine percentages, then the three GWTT percentiles.
        std::array<double, 12> FLandUse;
    };
    struct TSample {
        int64_t FMonsterID;
        size_t FTube;
        int32_t FYear;
        TDateTime FDate; // MissingDateTime for a sample known only by its year
        int32_t FKwaliteitsCode;
        int64_t FMeetrondeID;
        int64_t FLabID;
    };
    struct TAnalysis {
        int64_t FAnalyseID;
        size_t FSample;
        size_t FPackage;
        uint32_t FMask; // bit i: the package's substance i was analysed; 0 for a planted analysis
    };
    // How one substance behaves in the synthetic data.
    struct TSubstance {
        int64_t FStofID;
        double FDetectionLimit;  // D
        double FQuantLimit;      // Q
        double FReportingLimit;  // R
        double FDetectChance;    // outside hot spots, shallow tube, full agriculture
        double FLogMedianFactor; // log of the median of measured values over the detection limit
        double FLogSigma;
        double FAvailability; // chance that an analysis of its package includes it
        int32_t FEindJaar;    // authorisation end, 0 when none: detections fade afterwards
        bool FPersistent;     // metabolites stay
        struct THotSpot {
            double FX, FY, FRadius, FFactor;
        };
        std::vector<THotSpot> FHotSpots;
    };

    // Wells planted after the generated ones (and after the wells without tubes that --wells adds), one
    // tube each, whose yearly values of BAM have a known trend, so that the trend screen shows every
    // verdict: the last ptCount wells, in this order. Their places, levels, dates and noise follow the
    // seed; the shapes do not.
    enum TPlantedTrend {
        ptRise,           // steadily rising
        ptFall,           // steadily falling
        ptRiseThenFall,   // rising for ten years, then falling: no overall trend, a reversal
        ptFlat,           // no trend
        ptMostlyCensored, // two detects in twenty years: insufficient data
        ptFallingLimit,   // a detect a year without change beside a result below a falling limit
        ptCount
    };
    static constexpr int64_t PlantedStofID = 258;
    static constexpr int32_t PlantedYears = 20;

    TDemoGenerator(const TReferenceData& aReference, const TCountryOutline& aOutline,
                   const TDemoOptions& aOptions);

    // Rows in an order that satisfies every foreign key; statements that fill derived columns are the
    // caller's (see TDatabaseBuilder).
    void WriteTo(TRowSink& aSink, const TDemoProgress& aProgress = {}) const;

    // Every value written, the planted ones included.
    int64_t PlannedValueCount() const { return FPlannedValues; }
    int64_t PlantedValueCount() const { return static_cast<int64_t>(FPlantedValues.size()); }
    const std::vector<TWell>& Wells() const { return FWells; }
    const std::vector<TTube>& Tubes() const { return FTubes; }
    const std::vector<TSample>& Samples() const { return FSamples; }
    const std::vector<TAnalysis>& Analyses() const { return FAnalyses; }
    const std::vector<std::vector<size_t>>& Packages() const { return FPackages; }
    const std::vector<TSubstance>& Substances() const { return FSubstances; }

private:
    const TReferenceData& FReference;
    const TCountryOutline& FOutline;
    TDemoOptions FOptions;
    std::vector<TSubstance> FSubstances;
    std::vector<std::vector<size_t>> FPackages; // indexes into FSubstances
    size_t FCorePackage = SIZE_MAX; // the substances nearly every sample is analysed for, when there are any
    std::vector<TWell> FWells;
    std::vector<TTube> FTubes;
    std::vector<TSample> FSamples;
    std::vector<TAnalysis> FAnalyses;
    int64_t FPlannedValues = 0;
    // The values of the planted analyses, which hold no package.
    struct TPlantedValue {
        size_t FAnalysis;
        double FValue;
        int FCode; // 0 D, 1 Q, 2 R, 3 V
    };
    std::vector<TPlantedValue> FPlantedValues;

    void PlanSubstances();
    void PlanMonitoring();
    void PlaceWell(TRandom& aRandom, TWell& aWell, bool aSpring) const;
    void AssignNetworks(TRandom& aRandom, TWell& aWell) const;
    void AddAnalysis(size_t aSample, size_t aPackage);
    void PlantTrendWells();
    int64_t MeetrondeID(TNetworkGroup aGroup, int32_t aYear) const;

    void WriteOwners(TRowSink& aSink) const;
    void WriteLabs(TRowSink& aSink) const;
    void WriteRounds(TRowSink& aSink) const;
    void WriteWells(TRowSink& aSink) const;
    void WriteTubes(TRowSink& aSink) const;
    void WriteLandUse(TRowSink& aSink) const;
    void WriteSamples(TRowSink& aSink) const;
    void WriteValues(TRowSink& aSink, const TDemoProgress& aProgress) const;
};
