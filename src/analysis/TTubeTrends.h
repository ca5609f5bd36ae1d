#pragma once

#include "CensoredTrend.h"

#include <QString>

#include <cstdint>
#include <vector>

class TAnalysisDataSource;

// One result of a tube as the time-series window draws it.
struct TTubeResult {
    QDate Date;
    double Value = 0; // the value, or the limit of a censored result
    bool Censored = false;
};

// The series of one tube for one substance and its trend: what the time-series window shows and the
// builder's trend command prints, computed in one place.
struct TTubeTrend {
    int64_t PutID = 0;
    int64_t BuisID = 0;
    int32_t BuisNr = 0;
    double FilterDiepteBovenM = 0; // MissingDouble when the tube has no depth
    double FilterDiepteOnderM = 0;
    std::vector<TTubeResult> Results; // dated results, by date
    int32_t Undated = 0;              // results left out for want of a date
    TTrendResult Trend;

    bool HasDepth() const;
};

// Why a well has no tubes to show.
enum class TWellTrendShortage : uint8_t { wsNone, wsNoWell, wsNoTubes, wsNoValues };

struct TWellTrends {
    TWellTrendShortage Shortage = TWellTrendShortage::wsNone;
    std::vector<TTubeTrend> Tubes; // by tube number
};

// Loads the results of substance aStofID per tube and computes each tube's trend (seasonal: by the
// halves of the year November-April and May-October). A value type "V" is a detect; "D", "Q" and "R"
// are below the stored value.
class TTubeTrends {
public:
    static constexpr const char* ClassName = "TTubeTrends";

    // The tubes of one well, with the tubes without results of the substance left out.
    static TWellTrends ForPut(TAnalysisDataSource& aDB, int64_t aStofID, int64_t aPutID, bool aSeasonal);
    // Every tube with results of the substance, by well and tube.
    static std::vector<TTubeTrend> ForAll(TAnalysisDataSource& aDB, int64_t aStofID, bool aSeasonal);

    // The depth range of a tube "top-bottom m" or the text for a tube without depth.
    static QString DepthText(const TTubeTrend& aTube);
    // The same of a filter from aBovenM to aOnderM, either MissingDouble for a tube without depth.
    static QString DepthText(double aBovenM, double aOnderM);
    // The text of a well shortage; empty for wsNone.
    static QString ShortageText(TWellTrendShortage aShortage);
    // "n results without a date left out", empty for none.
    static QString UndatedText(int32_t aUndated);
    // Fills Trend from Results.
    static void Compute(TTubeTrend& aTube, bool aSeasonal);
};
