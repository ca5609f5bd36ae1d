#pragma once

#include "DateTimeUtils.h"
#include "Exception.h"
#include "MissingValues.h"
#include "TReportSheet.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>

class TDACDatabase;
struct TReportSites;
class TdcStof;
class TdciStof;

// Raised by Report instead of writing a report that could hold no value; the message names the period.
class ENothingToReport : public Exception {
public:
    explicit ENothingToReport(const QString& aMessage)
        : Exception(aMessage, QStringLiteral("ENothingToReport")) {}
};

// The registration report: for one substance the measurements in a target layer and period, for the
// wells of the water companies and of the other networks, compared with the layers above and below,
// and the land use around the sampled tubes; written as a workbook of one sheet. The figures come
// straight from the database, never from the in-memory selection. One object makes one report.
class TReportRegistration {
public:
    static constexpr const char* ClassName = "TReportRegistration";

    // The network of the water-company group, and the parent of every other network of that group.
    static constexpr int64_t MeetnetIDWaterCompanies = 4;
    static constexpr int32_t PutTypeReported = 0;
    static constexpr double MinimumAGRIPerc = 5.0;
    static constexpr int32_t MinimumValuesForP90 = 2;
    static constexpr double PercentileReported = 90.0;
    // The target layer as proposed for registration.
    static constexpr double FilterDiepteBovenRegistration = 10.0;
    static constexpr double FilterDiepteOnderRegistration = 15.0;

    // aDB: assigned and connected; not owned.
    explicit TReportRegistration(TDACDatabase* aDB);
    ~TReportRegistration();
    TReportRegistration(const TReportRegistration&) = delete;
    TReportRegistration& operator=(const TReportRegistration&) = delete;

    // Computes the report and writes it to aFilePath; raises ENothingToReport, and writes nothing, when
    // the period ends before it begins or the substance has no value in it at any depth. The two Booleans
    // choose the wording and, for the period, how its dates are derived; the target layer is always the one
    // passed in.
    void Report(const QString& aFilePath, const QString& aReportName, int64_t aStofID,
                double aFilterDiepteBoven, double aFilterDiepteOnder, int32_t aBeginJaar, int32_t aEindJaar,
                bool aPeriodAsForRegistration, bool aFilterDiepteAsForRegistration);

    // The day the period as proposed for registration ends at the latest; the local calendar date
    // unless set (the command-line tool and the tests fix it).
    void SetToday(const QDate& aToday) { FToday = aToday; }
    QDate Today() const;

    // The wells and tubes every report counts on, whatever its substance, period or layer. Reports of one
    // run on one connection may share them (UseSites), so that each reads only its substance's values;
    // without them a report reads its own, in the transaction of its values.
    static std::shared_ptr<const TReportSites> ReadSites(TDACDatabase* aDB);
    void UseSites(std::shared_ptr<const TReportSites> aSites) { FSites = std::move(aSites); }

    // The cells written by the last Report, in writing order.
    const TReportSheet& Sheet() const { return FSheet; }

    int64_t StofID() const { return FStofID; }
    double FilterDiepteBoven() const { return FFilterDiepteBoven; }
    double FilterDiepteOnder() const { return FFilterDiepteOnder; }
    TDateTime DateBegin() const { return FDateBegin; }
    TDateTime DateEind() const { return FDateEind; }

    // Averages of the land-use percentages over the sampling points with results (Results...) or with
    // measured values (Values...); MissingDouble without such points.
    double ResultsAGRIPerc() const { return Average(ResultsAGRIPercSum, ResultsLandUseCnt); }
    double ResultsURBAPerc() const { return Average(ResultsURBAPercSum, ResultsLandUseCnt); }
    double ResultsNATUPerc() const { return Average(ResultsNATUPercSum, ResultsLandUseCnt); }
    double ResultsSWATPerc() const { return Average(ResultsSWATPercSum, ResultsLandUseCnt); }
    double ResultsPASTPerc() const { return Average(ResultsPASTPercSum, ResultsLandUseCnt); }
    double ResultsMAIZPerc() const { return Average(ResultsMAIZPercSum, ResultsLandUseCnt); }
    double ResultsARCRPerc() const { return Average(ResultsARCRPercSum, ResultsLandUseCnt); }
    double ResultsGRHOPerc() const { return Average(ResultsGRHOPercSum, ResultsLandUseCnt); }
    double ResultsORCHPerc() const { return Average(ResultsORCHPercSum, ResultsLandUseCnt); }
    double ResultsFBLBPerc() const { return Average(ResultsFBLBPercSum, ResultsLandUseCnt); }
    double ValuesAGRIPerc() const { return Average(ValuesAGRIPercSum, ValuesLandUseCnt); }
    double ValuesURBAPerc() const { return Average(ValuesURBAPercSum, ValuesLandUseCnt); }
    double ValuesNATUPerc() const { return Average(ValuesNATUPercSum, ValuesLandUseCnt); }
    double ValuesSWATPerc() const { return Average(ValuesSWATPercSum, ValuesLandUseCnt); }
    double ValuesPASTPerc() const { return Average(ValuesPASTPercSum, ValuesLandUseCnt); }
    double ValuesMAIZPerc() const { return Average(ValuesMAIZPercSum, ValuesLandUseCnt); }
    double ValuesARCRPerc() const { return Average(ValuesARCRPercSum, ValuesLandUseCnt); }
    double ValuesGRHOPerc() const { return Average(ValuesGRHOPercSum, ValuesLandUseCnt); }
    double ValuesORCHPerc() const { return Average(ValuesORCHPercSum, ValuesLandUseCnt); }
    double ValuesFBLBPerc() const { return Average(ValuesFBLBPercSum, ValuesLandUseCnt); }

    // The figures, named by what they count: Values (measured values) or Results (every result), in
    // the target layer (InTgtLay), above it (AbvTgtLay) or below it (BelTgtLay), for the water
    // companies (WatCom) or the other networks (Other).
    int32_t ValuesCntInTgtLayWatCom = 0;
    int32_t ValuesCntInTgtLayOther = 0;
    int32_t ResultsCntInTgtLayWatCom = 0;
    int32_t ResultsCntInTgtLayOther = 0;
    int32_t ValuesCntAbvTgtLayWatCom = 0;
    int32_t ValuesCntAbvTgtLayOther = 0;
    int32_t ResultsCntAbvTgtLayWatCom = 0;
    int32_t ResultsCntAbvTgtLayOther = 0;
    int32_t ValuesCntBelTgtLayWatCom = 0;
    int32_t ValuesCntBelTgtLayOther = 0;
    int32_t ResultsCntBelTgtLayWatCom = 0;
    int32_t ResultsCntBelTgtLayOther = 0;
    double MaxValueInTgtLayOther = MissingDouble;
    double MaxValueInTgtLayWatCom = MissingDouble;
    double MaxValueInTgtLayBoth = MissingDouble;
    double P90ValuesInTgtLayOther = MissingDouble;
    double P90ValuesInTgtLayWatCom = MissingDouble;
    double P90ValuesInTgtLayBoth = MissingDouble;
    int32_t ResultsLandUseCnt = 0;
    double ResultsAGRIPercSum = MissingDouble;
    double ResultsURBAPercSum = MissingDouble;
    double ResultsNATUPercSum = MissingDouble;
    double ResultsSWATPercSum = MissingDouble;
    double ResultsPASTPercSum = MissingDouble;
    double ResultsMAIZPercSum = MissingDouble;
    double ResultsARCRPercSum = MissingDouble;
    double ResultsGRHOPercSum = MissingDouble;
    double ResultsORCHPercSum = MissingDouble;
    double ResultsFBLBPercSum = MissingDouble;
    int32_t ValuesLandUseCnt = 0;
    double ValuesAGRIPercSum = MissingDouble;
    double ValuesURBAPercSum = MissingDouble;
    double ValuesNATUPercSum = MissingDouble;
    double ValuesSWATPercSum = MissingDouble;
    double ValuesPASTPercSum = MissingDouble;
    double ValuesMAIZPercSum = MissingDouble;
    double ValuesARCRPercSum = MissingDouble;
    double ValuesGRHOPercSum = MissingDouble;
    double ValuesORCHPercSum = MissingDouble;
    double ValuesFBLBPercSum = MissingDouble;

private:
    static double Average(double aSum, int32_t aCount) { return aCount > 0 ? aSum / aCount : MissingDouble; }

    void WriteHeader(const QString& aReportName, const QString& aLanguage, const TdcStof& aStoffen,
                     int32_t aBeginJaar, int32_t aEindJaar, bool aPeriodAsForRegistration,
                     bool aFilterDiepteAsForRegistration);
    void WriteRelatedStoffen(const QString& aLanguage, const TdcStof& aStoffen, bool aMetabolites);
    void WriteFigures();
    void WriteLandUse();
    void Compute();
    void SaveWorkbook(const QString& aFilePath) const;

    TDACDatabase* FDB;
    int64_t FStofID = MissingInt64;
    double FFilterDiepteBoven = MissingDouble;
    double FFilterDiepteOnder = MissingDouble;
    TDateTime FDateBegin = MissingDateTime;
    TDateTime FDateEind = MissingDateTime;
    QDate FToday;
    TReportSheet FSheet;
    std::shared_ptr<const TReportSites> FSites;
};
