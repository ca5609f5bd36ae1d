#include "TReportRegistration.h"

#include "AnalysisHelpers.h"
#include "Exception.h"
#include "Format.h"
#include "ReportQueries.h"
#include "TAggregator.h"
#include "TDACDatabase.h"
#include "TProgressEvents.h"

#include <QHash>

#include <array>

// The figures are gathered with a few set-based queries instead of two queries per tube: the wells
// with their network group, the tubes with their land use, the counts per tube and the measured
// concentrations. The results equal those of a walk over the wells, tubes and values, with every
// well visited once whatever the number of networks it belongs to.

namespace {

// The first three values are the row indices of the counter tables in Compute, in this order;
// lyNone has no row there and must be filtered out before indexing.
enum TLayer { lyAbove, lyIn, lyBelow, lyNone };
// The value serves as column index in the counter tables and as index of the group's aggregator.
enum TGroup { grOther, grWatCom };

// Land-use categories in the order of the report's sums.
enum TLandUse { luAGRI, luURBA, luNATU, luSWAT, luPAST, luMAIZ, luARCR, luGRHO, luORCH, luFBLB, luCount };

// A tube without one of its filter depths lies in no layer and is not counted.
TLayer LayerOf(double aTop, double aBottom, double aTargetTop, double aTargetBottom) {
    if (IsMissingDouble(aTop) || IsMissingDouble(aBottom))
        return lyNone;
    // With a target of 10 to 15, a tube of 11 to 14 lies in the layer, one of 12 to 18 below it
    // and one of 8 to 12 above it: a tube not wholly inside is judged by its top alone.
    if (aTop >= aTargetTop && aBottom <= aTargetBottom)
        return lyIn;
    if (aTop > aTargetTop)
        return lyBelow;
    return lyAbove;
}

// Reads only: the transaction is rolled back on every path.
class TReadOnlyTransaction {
public:
    explicit TReadOnlyTransaction(TDACDatabase* aDB) : FDB(aDB) { FDB->StartTransaction(); }
    ~TReadOnlyTransaction() {
        try {
            // A destructor is noexcept by default, so an exception leaving it would end the
            // program; hence the state checks and the catch-all.
            if (FDB->Connected() && FDB->InTransaction())
                FDB->Rollback();
        } catch (...) {
            // Nothing was written; a failing rollback must not hide the failure that is on its way out.
        }
    }
    TReadOnlyTransaction(const TReadOnlyTransaction&) = delete;
    TReadOnlyTransaction& operator=(const TReadOnlyTransaction&) = delete;

private:
    TDACDatabase* FDB;
};

// Ties the progress display to a scope, so that it is cleared on an exception as well as on a
// normal return. The number of steps announced must match the Step calls made, four in Compute.
class TProgressSteps {
public:
    explicit TProgressSteps(int32_t aSteps) {
        TProgressEvents::IncMaxPosition(aSteps);
        TProgressEvents::ProgressStart();
    }
    ~TProgressSteps() { TProgressEvents::ProgressClear(); }
    void Step() { TProgressEvents::Progress(); }
};

} // namespace

// The tubes of the reported type's wells in at least one network, with what every report needs of
// them; they do not depend on the substance, the period or the layer.
struct TReportSites {
    struct TTube {
        TGroup Group = grOther;
        double Top = MissingDouble;
        double Bottom = MissingDouble;
        bool LandUseUsable = false;
        std::array<double, luCount> Perc{};
    };
    QHash<int64_t, TTube> Tubes;
};

QString ReportWellsSQL() {
    // The join gives one row per network of a well, and MAX folds them: a well in network 4 and in
    // an unrelated one yields 1 and 0, so WATCOM is 1. A well without a network gives no row.
    return Format(
        "SELECT PUTXMEETNET.PUTID AS PUTID, MAX(CASE WHEN MEETNET.MEETNETID = %d OR MEETNET.HOORTBIJID = %d "
        "THEN 1 ELSE 0 END) AS WATCOM FROM PUTXMEETNET, MEETNET, PUT WHERE MEETNET.MEETNETID = "
        "PUTXMEETNET.MEETNETID AND PUT.PUTID = PUTXMEETNET.PUTID AND PUT.TYPEBRON = %d GROUP BY "
        "PUTXMEETNET.PUTID",
        {TReportRegistration::MeetnetIDWaterCompanies, TReportRegistration::MeetnetIDWaterCompanies,
         TReportRegistration::PutTypeReported});
}

QString ReportTubesSQL() {
    // The LEFT JOIN keeps tubes that have no BUIS_META row; their META column is null, which tells
    // them apart from tubes with a row but empty percentages.
    return Format(
        "SELECT BUIS.BUISID AS BUISID, BUIS.PUTID AS PUTID, BUIS.FILTERDIEPTEBOVENM AS "
        "FILTERDIEPTEBOVENM, BUIS.FILTERDIEPTEONDERM AS FILTERDIEPTEONDERM, BUIS_META.BUISID AS META, "
        "BUIS_META.PAST_PERC AS PAST_PERC, BUIS_META.MAIZ_PERC AS MAIZ_PERC, BUIS_META.ACRO_PERC AS "
        "ACRO_PERC, BUIS_META.GRHO_PERC AS GRHO_PERC, BUIS_META.ORCH_PERC AS ORCH_PERC, "
        "BUIS_META.FBLB_PERC AS FBLB_PERC, BUIS_META.URBA_PERC AS URBA_PERC, BUIS_META.NATU_PERC AS "
        "NATU_PERC, BUIS_META.SWAT_PERC AS SWAT_PERC FROM BUIS JOIN PUT ON PUT.PUTID = BUIS.PUTID LEFT "
        "JOIN BUIS_META ON BUIS_META.BUISID = BUIS.BUISID WHERE PUT.TYPEBRON = %d",
        {TReportRegistration::PutTypeReported});
}

// The samples of the period whose quality is neither 1 nor 2 (a sample without a quality code
// qualifies), with the values of the substance; the last day of the period counts whole.
QString ReportValuesWhere(TDACDatabase& aDB, int64_t aStofID, TDateTime aDateBegin, TDateTime aDateEind) {
    // Adding one day and comparing with a strict less-than includes samples taken during the last
    // day: an end of 31 December becomes "before 1 January". The text expects MONSTER, ANALYSE and
    // MEETWAARDE in the FROM clause of the query that uses it.
    return Format(
        "MONSTER.MONSTERID=ANALYSE.MONSTERID AND   ANALYSE.ANALYSEID=MEETWAARDE.ANALYSEID AND   "
        "(MONSTER.KWALITEITSCODE IS NULL OR MONSTER.KWALITEITSCODE NOT IN (1,2)) AND   "
        "MONSTER.MONSTERDATUM >= %s AND MONSTER.MONSTERDATUM < %s AND   MEETWAARDE.STOFID=%d",
        {aDB.ServerDateTimeToStr(aDateBegin, true), aDB.ServerDateTimeToStr(aDateEind + 1, true), aStofID});
}

namespace {

std::shared_ptr<const TReportSites> ReadSitesInTransaction(TDACDatabase* aDB) {
    // Every well of the reported type in at least one network, once; it belongs to the water companies
    // when any of its networks does.
    QHash<int64_t, TGroup> wells;
    {
        std::unique_ptr<TDACQuery> query = aDB->OpenQuery(ReportWellsSQL());
        for (; !query->Eof(); query->Next())
            wells.insert(query->AsLargeInt(0), query->AsLargeInt(1) != 0 ? grWatCom : grOther);
        query->Close();
    }

    auto sites = std::make_shared<TReportSites>();
    {
        std::unique_ptr<TDACQuery> query = aDB->OpenQuery(ReportTubesSQL());
        const int agriColumns[6] = {query->FieldByName("PAST_PERC"), query->FieldByName("MAIZ_PERC"),
                                    query->FieldByName("ACRO_PERC"), query->FieldByName("GRHO_PERC"),
                                    query->FieldByName("ORCH_PERC"), query->FieldByName("FBLB_PERC")};
        const int otherColumns[3] = {query->FieldByName("URBA_PERC"), query->FieldByName("NATU_PERC"),
                                     query->FieldByName("SWAT_PERC")};
        const int meta = query->FieldByName("META");
        for (; !query->Eof(); query->Next()) {
            const auto well = wells.constFind(query->AsLargeInt(1));
            if (well == wells.constEnd())
                continue;
            TReportSites::TTube tube;
            tube.Group = *well;
            tube.Top = query->ValDouble(2);
            tube.Bottom = query->ValDouble(3);
            if (!query->IsNull(meta)) {
                int present = 0;
                for (int column : agriColumns)
                    present += query->IsNull(column) ? 0 : 1;
                if (present != 0 && present != 6)
                    RaiseInternalError(QStringLiteral("0AE0F4DA-B89F-4111-A9DF-350F58183666"));
                if (present == 6) {
                    // PAST, MAIZ, ACRO (reported as ARCR), GRHO, ORCH and FBLB follow AGRI, URBA, NATU, SWAT.
                    double agri = 0.0;
                    for (int i = 0; i < 6; ++i) {
                        tube.Perc[luPAST + i] = query->AsFloat(agriColumns[i]);
                        agri += tube.Perc[luPAST + i];
                    }
                    tube.Perc[luAGRI] = agri;
                    for (int i = 0; i < 3; ++i)
                        tube.Perc[luURBA + i] =
                            query->IsNull(otherColumns[i]) ? 0.0 : query->AsFloat(otherColumns[i]);
                    tube.LandUseUsable = agri >= TReportRegistration::MinimumAGRIPerc;
                }
            }
            sites->Tubes.insert(query->AsLargeInt(0), tube);
        }
        query->Close();
    }

    return sites;
}

} // namespace

std::shared_ptr<const TReportSites> TReportRegistration::ReadSites(TDACDatabase* aDB) {
    const TReadOnlyTransaction transaction(aDB);
    return ReadSitesInTransaction(aDB);
}

void TReportRegistration::Compute() {
    for (int32_t* counter : {&ValuesCntInTgtLayWatCom, &ValuesCntInTgtLayOther, &ResultsCntInTgtLayWatCom,
                             &ResultsCntInTgtLayOther, &ValuesCntAbvTgtLayWatCom, &ValuesCntAbvTgtLayOther,
                             &ResultsCntAbvTgtLayWatCom, &ResultsCntAbvTgtLayOther, &ValuesCntBelTgtLayWatCom,
                             &ValuesCntBelTgtLayOther, &ResultsCntBelTgtLayWatCom, &ResultsCntBelTgtLayOther,
                             &ResultsLandUseCnt, &ValuesLandUseCnt})
        *counter = 0;
    std::array<double*, luCount> resultsSums = {&ResultsAGRIPercSum, &ResultsURBAPercSum, &ResultsNATUPercSum,
                                                &ResultsSWATPercSum, &ResultsPASTPercSum, &ResultsMAIZPercSum,
                                                &ResultsARCRPercSum, &ResultsGRHOPercSum, &ResultsORCHPercSum,
                                                &ResultsFBLBPercSum};
    std::array<double*, luCount> valuesSums = {
        &ValuesAGRIPercSum, &ValuesURBAPercSum, &ValuesNATUPercSum, &ValuesSWATPercSum, &ValuesPASTPercSum,
        &ValuesMAIZPercSum, &ValuesARCRPercSum, &ValuesGRHOPercSum, &ValuesORCHPercSum, &ValuesFBLBPercSum};
    for (int i = 0; i < luCount; ++i)
        *resultsSums[i] = *valuesSums[i] = 0.0;
    int32_t* const resultsCnt[3][2] = {{&ResultsCntAbvTgtLayOther, &ResultsCntAbvTgtLayWatCom},
                                       {&ResultsCntInTgtLayOther, &ResultsCntInTgtLayWatCom},
                                       {&ResultsCntBelTgtLayOther, &ResultsCntBelTgtLayWatCom}};
    int32_t* const valuesCnt[3][2] = {{&ValuesCntAbvTgtLayOther, &ValuesCntAbvTgtLayWatCom},
                                      {&ValuesCntInTgtLayOther, &ValuesCntInTgtLayWatCom},
                                      {&ValuesCntBelTgtLayOther, &ValuesCntBelTgtLayWatCom}};
    TAggregator aggregators[2];
    TAggregator both;

    TProgressSteps progress(4);
    const TReadOnlyTransaction transaction(FDB);

    std::shared_ptr<const TReportSites> sites = FSites;
    if (!sites)
        sites = ReadSitesInTransaction(FDB);
    progress.Step();
    progress.Step();
    // A tube found in the sites lies in the report's layer, above or below it, or in none.
    const auto layerOf = [&](const TReportSites::TTube& aTube) {
        return LayerOf(aTube.Top, aTube.Bottom, FFilterDiepteBoven, FFilterDiepteOnder);
    };

    const QString where = ReportValuesWhere(*FDB, FStofID, FDateBegin, FDateEind);
    {
        std::unique_ptr<TDACQuery> query =
            FDB->OpenQuery("SELECT MONSTER.BUISID AS BUISID, COUNT(*) AS RESULTCNT, SUM(CASE WHEN "
                           "MEETWAARDE.CONCENTRATIECODE = 'V' THEN 1 ELSE 0 END) AS VALUECNT FROM  MONSTER, "
                           "ANALYSE, MEETWAARDE WHERE " +
                           where + " GROUP BY MONSTER.BUISID");
        for (; !query->Eof(); query->Next()) {
            const auto found = sites->Tubes.constFind(query->AsLargeInt(0));
            if (found == sites->Tubes.constEnd())
                continue;
            const TReportSites::TTube& tube = *found;
            const TLayer layer = layerOf(tube);
            if (layer == lyNone)
                continue;
            const int64_t results = query->AsLargeInt(1);
            const int64_t values = query->AsLargeInt(2);
            *resultsCnt[layer][tube.Group] += static_cast<int32_t>(results);
            *valuesCnt[layer][tube.Group] += static_cast<int32_t>(values);
            if (layer != lyIn || !tube.LandUseUsable)
                continue;
            // Land use is averaged per sampling point: each tube counts once in each line it has rows for.
            if (results > 0) {
                ++ResultsLandUseCnt;
                for (int i = 0; i < luCount; ++i)
                    *resultsSums[i] += tube.Perc[i];
            }
            if (values > 0) {
                ++ValuesLandUseCnt;
                for (int i = 0; i < luCount; ++i)
                    *valuesSums[i] += tube.Perc[i];
            }
        }
        query->Close();
    }
    progress.Step();

    {
        std::unique_ptr<TDACQuery> query =
            FDB->OpenQuery("SELECT MONSTER.BUISID AS BUISID, MEETWAARDE.CONCENTRATIE AS CONCENTRATIE FROM  "
                           "MONSTER, ANALYSE, "
                           "MEETWAARDE WHERE " +
                           where + " AND   MEETWAARDE.CONCENTRATIECODE = 'V'");
        for (; !query->Eof(); query->Next()) {
            const auto found = sites->Tubes.constFind(query->AsLargeInt(0));
            if (found == sites->Tubes.constEnd() || layerOf(*found) != lyIn)
                continue;
            const double concentratie = query->ValDouble(1);
            aggregators[found->Group].Add(concentratie);
            both.Add(concentratie);
        }
        query->Close();
    }
    progress.Step();

    const auto statistics = [](const TAggregator& aAggregator, double& aMaximum, double& aP90) {
        if (aAggregator.Count() >= 1)
            aMaximum = aAggregator.AggregateSimple(TAggregatorType::atMaximum);
        if (aAggregator.Count() >= MinimumValuesForP90) {
            aP90 = aAggregator.Percentile(PercentileReported);
            if (!IsP90Meaningful(aP90, aMaximum, aAggregator.Count()))
                aP90 = MissingDouble;
        }
    };
    statistics(aggregators[grOther], MaxValueInTgtLayOther, P90ValuesInTgtLayOther);
    statistics(aggregators[grWatCom], MaxValueInTgtLayWatCom, P90ValuesInTgtLayWatCom);
    statistics(both, MaxValueInTgtLayBoth, P90ValuesInTgtLayBoth);
}
