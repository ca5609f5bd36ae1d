#include "TTrendScreenSource.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "MissingValues.h"
#include "TAnalysisDataSource.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

void LoadNetworks(TAnalysisDataSource& aDB, TScreenInput& aInput,
                  std::map<int64_t, std::vector<int64_t>>& aByWell) {
    {
        std::unique_ptr<TAnalysisRowSource> rows =
            aDB.OpenQuery(QStringLiteral("SELECT MEETNETID, NAAM, HOORTBIJID FROM MEETNET"));
        while (rows->Next()) {
            aInput.NetworkNames[rows->AsInt64(0)] = rows->IsNull(1) ? QString() : rows->AsString(1).trimmed();
            if (!rows->IsNull(2))
                aInput.NetworkParents[rows->AsInt64(0)] = rows->AsInt64(2);
        }
    }
    std::unique_ptr<TAnalysisRowSource> rows =
        aDB.OpenQuery(QStringLiteral("SELECT PUTID, MEETNETID FROM PUTXMEETNET ORDER BY PUTID, MEETNETID"));
    while (rows->Next())
        if (!rows->IsNull(0) && !rows->IsNull(1))
            aByWell[rows->AsInt64(0)].push_back(rows->AsInt64(1));
}

} // namespace

TScreenInput LoadTrendScreenInput(TAnalysisDataSource& aDB, int64_t aStofID,
                                  const std::vector<int64_t>& aNetworks) {
    TScreenInput input;
    input.ChosenNetworks = aNetworks;
    std::map<int64_t, std::vector<int64_t>> networksOfWell;
    LoadNetworks(aDB, input, networksOfWell);
    // The wells in a chosen network or in a network of a chosen group, decided once per well.
    const std::set<int64_t> chosen(aNetworks.begin(), aNetworks.end());
    std::set<int64_t> chosenWells;
    for (const auto& [putID, networks] : networksOfWell)
        for (int64_t id : TTrendScreen::WithGroups(input.NetworkParents, networks))
            if (chosen.contains(id))
                chosenWells.insert(putID);
    const auto inChosen = [&](int64_t aPutID) { return chosen.empty() || chosenWells.contains(aPutID); };

    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(
        Format("SELECT BUIS.PUTID,BUIS.BUISID,BUIS.BUISNR,BUIS.FILTERDIEPTEBOVENM,BUIS.FILTERDIEPTEONDERM,"
               "PUT.CODE,PUT.X_RD,PUT.Y_RD,MONSTER.MONSTERDATUM,MEETWAARDE.CONCENTRATIE,"
               "MEETWAARDE.CONCENTRATIECODE FROM PUT, BUIS, MONSTER, ANALYSE, MEETWAARDE "
               "WHERE BUIS.PUTID=PUT.PUTID AND MONSTER.BUISID=BUIS.BUISID AND "
               "ANALYSE.MONSTERID=MONSTER.MONSTERID AND MEETWAARDE.ANALYSEID=ANALYSE.ANALYSEID AND "
               "MEETWAARDE.STOFID=%d",
               {static_cast<long long>(aStofID)}));
    std::map<std::pair<int64_t, int64_t>, TScreenTube> tubes;
    while (rows->Next()) {
        const int64_t putID = rows->AsInt64(0);
        if (!inChosen(putID))
            continue;
        const int64_t buisID = rows->AsInt64(1);
        auto [it, added] = tubes.try_emplace({putID, buisID});
        TScreenTube& tube = it->second;
        if (added) {
            tube.PutID = putID;
            tube.BuisID = buisID;
            tube.BuisNr = rows->IsNull(2) ? 0 : static_cast<int32_t>(rows->AsInt64(2));
            tube.FilterDiepteBovenM = rows->IsNull(3) ? MissingDouble : rows->AsDouble(3);
            tube.FilterDiepteOnderM = rows->IsNull(4) ? MissingDouble : rows->AsDouble(4);
            tube.PutCode = rows->IsNull(5) ? QString::number(putID) : rows->AsString(5).trimmed();
            tube.X = rows->IsNull(6) ? 0 : rows->AsDouble(6);
            tube.Y = rows->IsNull(7) ? 0 : rows->AsDouble(7);
            const auto networks = networksOfWell.find(putID);
            if (networks != networksOfWell.end())
                tube.Networks = networks->second;
        }
        const QString code = rows->IsNull(10) ? QString() : rows->AsString(10).trimmed();
        if (rows->IsNull(9) || code.size() != 1 || !QStringLiteral("DQRV").contains(code))
            continue;
        const QDate date = rows->IsNull(8) ? QDate() : QDateFromDateTime(rows->AsDateTime(8));
        if (!date.isValid()) {
            ++tube.Undated;
            continue;
        }
        tube.Results.push_back({date, rows->AsDouble(9), code != QLatin1String("V")});
    }
    input.Tubes.reserve(tubes.size());
    for (auto& [key, tube] : tubes) {
        std::stable_sort(tube.Results.begin(), tube.Results.end(),
                         [](const TTubeResult& a, const TTubeResult& b) { return a.Date < b.Date; });
        input.Tubes.push_back(std::move(tube));
    }
    std::stable_sort(input.Tubes.begin(), input.Tubes.end(), [](const TScreenTube& a, const TScreenTube& b) {
        return a.PutID != b.PutID ? a.PutID < b.PutID : a.BuisNr < b.BuisNr;
    });
    return input;
}
