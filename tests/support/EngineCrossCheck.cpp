/*
 * Expresses one selection in two ways, so that a test can compare the store's figures with those
 * of plain SQL. SetUp copies the demo and picks the substance and the ranked networks that both
 * ways use. From turns the criteria into joins and conditions for the engine, while Apply sets the
 * same criteria on the store. A condition changed in one of them must be changed in the other, or
 * the comparison loses its meaning.
 */
#include "EngineCrossCheck.h"

#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TInt64List.h"
#include "TMeetWaardenCached.h"

#include <QStringList>

void EngineCrossCheckTest::SetUp() {
    FDB = ConnectDatabase(CopyOfDemoDatabase(Path(QStringLiteral("demo.fdb")), FDemo));
    // The source is given a raw pointer to the connection. FSource is declared after FDB, so it is
    // destroyed first.
    FSource = std::make_unique<TDACAnalysisDataSource>(FDB.get());
    // The ID breaks ties between equal counts, which keeps the choice the same from run to run.
    // The network query below does likewise, so index 0 is the network with the most wells.
    FStofID = Scalar("SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID");
    std::unique_ptr<TDACQuery> query = FDB->OpenQuery(QStringLiteral(
        "SELECT MEETNETID FROM PUTXMEETNET GROUP BY MEETNETID ORDER BY COUNT(*) DESC, MEETNETID"));
    for (; !query->Eof(); query->Next())
        FMeetnetIDs.push_back(query->ValInt64(0));
}

// No row and a NULL both give 0, so a caller cannot tell them from a real zero.
int64_t EngineCrossCheckTest::Scalar(const QString& aSQL) {
    std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
    return query->Eof() || query->IsNull(0) ? 0 : query->ValInt64(0);
}

// A NULL TYPEBRON counts as type 0. Optional criteria add a condition only when they are set.
QString EngineCrossCheckTest::From(const TStoreCriteria& aCriteria) const {
    QString sql = QStringLiteral("FROM PUT P JOIN BUIS B ON B.PUTID = P.PUTID "
                                 "JOIN MONSTER M ON M.BUISID = B.BUISID "
                                 "JOIN ANALYSE A ON A.MONSTERID = M.MONSTERID "
                                 "JOIN MEETWAARDE W ON W.ANALYSEID = A.ANALYSEID "
                                 "WHERE W.STOFID = %1 AND COALESCE(P.TYPEBRON, 0) = %2")
                      .arg(FStofID)
                      .arg(aCriteria.PutType);
    // BETWEEN includes both ends: 2000 and 2005 select six years.
    if (aCriteria.Periode)
        sql += QStringLiteral(" AND %1 BETWEEN %2 AND %3")
                   .arg(QLatin1String(EngineYearSql))
                   .arg(aCriteria.Periode->first)
                   .arg(aCriteria.Periode->second);
    // The whole filter must lie within the range: for 5 to 10, a filter from 6 to 9 passes and one
    // from 4 to 9 does not. A NULL depth fails the comparison and drops out.
    if (aCriteria.Diepte)
        sql += QStringLiteral(" AND B.FILTERDIEPTEBOVENM >= %1 AND B.FILTERDIEPTEONDERM <= %2")
                   .arg(aCriteria.Diepte->first)
                   .arg(aCriteria.Diepte->second);
    if (aCriteria.Meetnetten) {
        QStringList ids;
        for (int index : *aCriteria.Meetnetten)
            ids.append(QString::number(FMeetnetIDs.at(static_cast<size_t>(index))));
        // EXISTS keeps one row per value when a well belongs to several of the chosen networks; a
        // join would repeat it. An empty list needs its own condition because IN () is not valid
        // SQL.
        sql += ids.isEmpty() ? QStringLiteral(" AND 1 = 0")
                             : QStringLiteral(" AND EXISTS (SELECT 1 FROM PUTXMEETNET X WHERE X.PUTID = "
                                              "P.PUTID AND X.MEETNETID IN (%1))")
                                   .arg(ids.join(QStringLiteral(", ")));
    }
    return sql;
}

void EngineCrossCheckTest::Apply(TMeetWaardenCached& aStore, const TStoreCriteria& aCriteria) const {
    // Clearing first keeps criteria of an earlier call from lingering, since unset ones are
    // skipped below.
    aStore.ClearSelections();
    aStore.AddSelectionStof(FStofID);
    aStore.SetPutTypeSelection(aCriteria.PutType);
    if (aCriteria.Periode)
        aStore.SetSelectionPeriode(aCriteria.Periode->first, aCriteria.Periode->second);
    if (aCriteria.Diepte)
        aStore.SetSelectionFilterDiepte(aCriteria.Diepte->first, aCriteria.Diepte->second);
    // A set but empty list is still passed on, as an empty selection, which differs from leaving
    // the networks out. An index beyond the known networks makes at() throw.
    if (aCriteria.Meetnetten) {
        TInt64List networks;
        QStringList text;
        for (int index : *aCriteria.Meetnetten) {
            networks.Add(FMeetnetIDs.at(static_cast<size_t>(index)));
            text.append(QString::number(FMeetnetIDs.at(static_cast<size_t>(index))));
        }
        aStore.SetSelectionMeetnetID(&networks, text.join(QStringLiteral(", ")));
    }
    // Comes last, once the criteria are complete.
    aStore.ApplySelection();
}
