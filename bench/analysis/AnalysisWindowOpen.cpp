/*
 * Prepares the data that window benchmarks open their forms on: connects to the demo, finds the
 * substance with the most values, loads it into a store and selects its whole period in every
 * network. The selection is applied twice, first to load the substance and then with the limits
 * read from it.
 */
#include "AnalysisWindowOpen.h"

#include "TDACQuery.h"
#include "TInt64List.h"

#include <vector>

TLargestSubstanceSelection::TLargestSubstanceSelection() {
    const QString path = DemoDatabaseOf(BenchDemoValues("FREATICA_BENCH_DEMO_VALUES"));
    DB = std::make_unique<TDACDatabase>();
    DB->Connect(dtDBXFirebirdEmbedded, QString(), path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"),
                false, QString());
    int64_t stofID = 0;
    {
        std::unique_ptr<TDACQuery> query = DB->OpenQuery(
            QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID"));
        stofID = query->ValInt64(0);
    }
    std::vector<int64_t> meetnetIDs;
    {
        std::unique_ptr<TDACQuery> query =
            DB->OpenQuery(QStringLiteral("SELECT MEETNETID FROM MEETNET ORDER BY MEETNETID"));
        for (; !query->Eof(); query->Next())
            meetnetIDs.push_back(query->ValInt64(0));
    }
    // Source and Store receive plain pointers to the member before them. The members are declared
    // in that order and so destroyed in reverse, which keeps each pointer valid while it is in
    // use.
    Source = std::make_unique<TDACAnalysisDataSource>(DB.get());
    Store = std::make_unique<TMeetWaardenCached>(Source.get());
    TMeetWaardenCached& store = *Store;
    store.AddSelectionStof(stofID);
    store.SetPutTypeSelection(0);
    store.ApplySelection(); // loads the substance
    // The selection as the main window makes it for wells: the whole period and every network.
    TInt64List networks;
    for (int64_t id : meetnetIDs)
        networks.Add(id);
    // The first and last year come from the loaded substance, so this has to follow the first
    // ApplySelection.
    store.SetSelectionPeriode(store.MonsterJaarMin(), store.MonsterJaarMax());
    store.SetSelectionMeetnetID(&networks, QStringLiteral("all"));
    store.ApplySelection();
}
