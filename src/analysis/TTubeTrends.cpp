/*
 * Reads the results of one substance with a single joined query, gathers them per tube and
 * computes a trend for each tube. ForPut and ForAll both go through Load and differ in the
 * condition added to the query; ForPut asks further questions only when Load gives nothing. Load
 * sorts a tube's results by date before Compute turns them into a series for CensoredTrend. The
 * remaining functions make the texts for depths, shortages and undated results. Nothing is kept
 * between calls.
 */
#include "TTubeTrends.h"

#include "AnalysisTexts.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "MissingValues.h"
#include "TAnalysisDataSource.h"
#include "TMeetWaarde.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

// The joins are inner, so a tube without values of the substance gives no row at all.
// aPutCondition is pasted behind the last condition and must therefore be empty or start with "
// AND". The rows come in no set order; Load does the sorting.
QString ResultsSQL(int64_t aStofID, const QString& aPutCondition) {
    return Format("SELECT BUIS.PUTID,BUIS.BUISID,BUIS.BUISNR,BUIS.FILTERDIEPTEBOVENM,BUIS.FILTERDIEPTEONDERM,"
                  "MONSTER.MONSTERDATUM,MEETWAARDE.CONCENTRATIE,MEETWAARDE.CONCENTRATIECODE "
                  "FROM BUIS, MONSTER, ANALYSE, MEETWAARDE "
                  "WHERE MONSTER.BUISID=BUIS.BUISID AND ANALYSE.MONSTERID=MONSTER.MONSTERID AND "
                  "MEETWAARDE.ANALYSEID=ANALYSE.ANALYSEID AND MEETWAARDE.STOFID=%d%s",
                  {static_cast<long long>(aStofID), aPutCondition});
}

// A tube is entered before its row's value is judged, so a tube whose rows are all skipped is
// still returned, with empty Results. ForPut then finds a tube and reports no shortage.
std::vector<TTubeTrend> Load(TAnalysisDataSource& aDB, int64_t aStofID, const QString& aPutCondition,
                             bool aSeasonal) {
    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(ResultsSQL(aStofID, aPutCondition));
    const int32_t cPut = rows->ColumnIndex(QStringLiteral("PUTID"));
    const int32_t cBuis = rows->ColumnIndex(QStringLiteral("BUISID"));
    const int32_t cNr = rows->ColumnIndex(QStringLiteral("BUISNR"));
    const int32_t cTop = rows->ColumnIndex(QStringLiteral("FILTERDIEPTEBOVENM"));
    const int32_t cBottom = rows->ColumnIndex(QStringLiteral("FILTERDIEPTEONDERM"));
    const int32_t cDate = rows->ColumnIndex(QStringLiteral("MONSTERDATUM"));
    const int32_t cValue = rows->ColumnIndex(QStringLiteral("CONCENTRATIE"));
    const int32_t cCode = rows->ColumnIndex(QStringLiteral("CONCENTRATIECODE"));
    std::map<std::pair<int64_t, int64_t>, TTubeTrend> tubes;
    while (rows->Next()) {
        const int64_t putID = rows->AsInt64(cPut);
        const int64_t buisID = rows->AsInt64(cBuis);
        // The join repeats the tube's own columns on every result row; they are taken from the
        // first row of the pair, when try_emplace really adds it.
        auto [it, added] = tubes.try_emplace({putID, buisID});
        TTubeTrend& tube = it->second;
        if (added) {
            tube.PutID = putID;
            tube.BuisID = buisID;
            tube.BuisNr = rows->IsNull(cNr) ? 0 : static_cast<int32_t>(rows->AsInt64(cNr));
            tube.FilterDiepteBovenM = rows->IsNull(cTop) ? MissingDouble : rows->AsDouble(cTop);
            tube.FilterDiepteOnderM = rows->IsNull(cBottom) ? MissingDouble : rows->AsDouble(cBottom);
        }
        // The size is tested as well because contains looks for a substring: an empty code or "DQ"
        // would otherwise pass. Rows dropped here do not count as undated.
        const QString code = rows->IsNull(cCode) ? QString() : rows->AsString(cCode).trimmed();
        if (rows->IsNull(cValue) || code.size() != 1 || !QStringLiteral("DQRV").contains(code))
            continue;
        // A null date becomes an invalid QDate, so that missing and invalid dates are counted
        // together in Undated. Only rows with a usable value and code get this far.
        const QDate date = rows->IsNull(cDate) ? QDate() : QDateFromDateTime(rows->AsDateTime(cDate));
        if (!date.isValid()) {
            ++tube.Undated;
            continue;
        }
        tube.Results.push_back({date, rows->AsDouble(cValue), code != QLatin1String("V")});
    }
    std::vector<TTubeTrend> result;
    result.reserve(tubes.size());
    for (auto& [key, tube] : tubes) {
        // Stable, so that results of the same date keep the order in which the query gave them.
        std::stable_sort(tube.Results.begin(), tube.Results.end(),
                         [](const TTubeResult& a, const TTubeResult& b) { return a.Date < b.Date; });
        TTubeTrends::Compute(tube, aSeasonal);
        result.push_back(std::move(tube));
    }
    // The map is ordered by PutID and BuisID, while the result is wanted by tube number. As the
    // sort is stable, tubes of one well with equal numbers, such as two null ones stored as 0,
    // stay in BuisID order.
    std::stable_sort(result.begin(), result.end(), [](const TTubeTrend& a, const TTubeTrend& b) {
        return a.PutID != b.PutID ? a.PutID < b.PutID : a.BuisNr < b.BuisNr;
    });
    return result;
}

int64_t CountOf(TAnalysisDataSource& aDB, const QString& aSQL) {
    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(aSQL);
    return rows->Next() ? rows->AsInt64(0) : 0;
}

} // namespace

bool TTubeTrend::HasDepth() const {
    return FilterDiepteBovenM != MissingDouble && FilterDiepteOnderM != MissingDouble;
}

// Replaces Trend and leaves Results as they are. Each point gets its half-year season whether or
// not aSeasonal is set; the flag itself goes to CensoredTrend.
void TTubeTrends::Compute(TTubeTrend& aTube, bool aSeasonal) {
    TTrendSeries series;
    series.reserve(aTube.Results.size());
    for (const TTubeResult& result : aTube.Results)
        series.push_back({DecimalYear(result.Date), result.Value, result.Censored,
                          SeasonOf(result.Date, TTrendSeasons::tsWetDryHalf)});
    aTube.Trend = CensoredTrend(series, aSeasonal);
}

TWellTrends TTubeTrends::ForPut(TAnalysisDataSource& aDB, int64_t aStofID, int64_t aPutID, bool aSeasonal) {
    TWellTrends well;
    const auto id = static_cast<long long>(aPutID);
    // A well with values of the substance has tubes: only without values is it asked which is missing.
    well.Tubes = Load(aDB, aStofID, Format(" AND BUIS.PUTID=%d", {id}), aSeasonal);
    if (!well.Tubes.empty())
        return well;
    // The well is asked for before its tubes: an unknown PUTID has no tubes either and would
    // otherwise be reported as wsNoTubes.
    if (CountOf(aDB, Format("SELECT COUNT(*) FROM PUT WHERE PUTID=%d", {id})) == 0)
        well.Shortage = TWellTrendShortage::wsNoWell;
    else if (CountOf(aDB, Format("SELECT COUNT(*) FROM BUIS WHERE PUTID=%d", {id})) == 0)
        well.Shortage = TWellTrendShortage::wsNoTubes;
    else
        well.Shortage = TWellTrendShortage::wsNoValues;
    return well;
}

std::vector<TTubeTrend> TTubeTrends::ForAll(TAnalysisDataSource& aDB, int64_t aStofID, bool aSeasonal) {
    return Load(aDB, aStofID, QString(), aSeasonal);
}

QString TTubeTrends::DepthText(const TTubeTrend& aTube) {
    return DepthText(aTube.FilterDiepteBovenM, aTube.FilterDiepteOnderM);
}

namespace {

// FloatToStrG's text of a depth: a depth of whole centimetres, as nearly every one is, written from its
// centimetres (to 15 digits it has no others), which costs a fraction of finding its decimal digits.
QString DepthNumberText(double aValue) {
    // 12.35 gives 1235 cents, and 1235 / 100 is 12.35 again, so the short way is taken. 0.125
    // rounds to 13 cents, which gives 0.13, and goes to FloatToStrG.
    const double cents = std::round(aValue * 100);
    // Written as a negation so that NaN also goes to FloatToStrG; the bound keeps the cast to long
    // long in range.
    if (!(std::fabs(aValue) < 1e9) || cents / 100 != aValue)
        return FloatToStrG(aValue);
    const auto whole = static_cast<long long>(std::fabs(cents));
    // The sign is written apart because the integer division loses it for depths under a metre:
    // -0.05 has 5 whole cents, and 5 / 100 is 0.
    QString text = aValue < 0 && whole != 0 ? QStringLiteral("-") : QString();
    text += QString::number(whole / 100);
    // The tens digit is written even when it is 0, and a final 0 is dropped: 1205 cents give
    // "12.05", 1250 give "12.5" and 1200 give "12".
    if (const long long fraction = whole % 100; fraction != 0) {
        text += QLatin1Char('.');
        text += QLatin1Char(static_cast<char>('0' + fraction / 10));
        if (fraction % 10 != 0)
            text += QLatin1Char(static_cast<char>('0' + fraction % 10));
    }
    return text;
}

} // namespace

QString TTubeTrends::DepthText(double aBovenM, double aOnderM) {
    if (aBovenM == MissingDouble || aOnderM == MissingDouble)
        return AnalysisText({ClassName, "NoDepth"});
    // As Format's "%g-%g m": a grid of tubes shows one per row.
    return DepthNumberText(aBovenM) + QLatin1Char('-') + DepthNumberText(aOnderM) + QStringLiteral(" m");
}

QString TTubeTrends::ShortageText(TWellTrendShortage aShortage) {
    switch (aShortage) {
    case TWellTrendShortage::wsNoWell:
        return AnalysisText({ClassName, "NoWell"});
    case TWellTrendShortage::wsNoTubes:
        return AnalysisText({ClassName, "NoTubes"});
    case TWellTrendShortage::wsNoValues:
        return AnalysisText({ClassName, "NoValues"});
    case TWellTrendShortage::wsNone:
        break;
    }
    return QString();
}

QString TTubeTrends::UndatedText(int32_t aUndated) {
    if (aUndated <= 0)
        return QString();
    return Format("%d %s", {static_cast<long long>(aUndated),
                            AnalysisText({ClassName, aUndated == 1 ? "UndatedOne" : "Undated"})});
}
