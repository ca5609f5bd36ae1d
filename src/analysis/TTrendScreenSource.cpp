#include "TTrendScreenSource.h"

#include "AnalysisTexts.h"
#include "Exception.h"
#include "MissingValues.h"
#include "TAnalysisDataSource.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <numeric>
#include <set>
#include <thread>
#include <unordered_map>

namespace {

void LoadNetworks(TAnalysisDataSource& aDB, TScreenInput& aInput) {
    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(TrendScreenNetworksSQL());
    while (rows->Next()) {
        aInput.NetworkNames[rows->AsInt64(0)] = rows->IsNull(1) ? QString() : rows->AsString(1).trimmed();
        if (!rows->IsNull(2))
            aInput.NetworkParents[rows->AsInt64(0)] = rows->AsInt64(2);
    }
}

std::vector<int64_t> SortedNetworks(const TMeetWaarde& aRecord) {
    std::vector<int64_t> networks = aRecord.MeetnetIDs.GetArray();
    std::sort(networks.begin(), networks.end());
    return networks;
}

// The tube numbers and well codes of the database: two plain reads cost less than their join.
struct TCodes {
    std::unordered_map<int64_t, int32_t> BuisNrs;
    std::unordered_map<int64_t, QString> PutCodes;
};

TCodes ReadCodes(TAnalysisDataSource& aDB) {
    TCodes codes;
    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(TrendScreenTubesSQL());
    while (rows->Next())
        if (!rows->IsNull(1))
            codes.BuisNrs[rows->AsInt64(0)] = static_cast<int32_t>(rows->AsInt64(1));
    rows = aDB.OpenQuery(TrendScreenWellsSQL());
    while (rows->Next())
        if (!rows->IsNull(1))
            codes.PutCodes[rows->AsInt64(0)] = rows->AsString(1).trimmed();
    return codes;
}

// The results by year, each with its sample.
void SortByYear(TScreenTube& aTube) {
    const auto byDate = [&](size_t a, size_t b) { return aTube.Results[a].Date < aTube.Results[b].Date; };
    std::vector<size_t> order(aTube.Results.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (std::is_sorted(order.begin(), order.end(), byDate))
        return;
    std::stable_sort(order.begin(), order.end(), byDate);
    std::vector<TTubeResult> results;
    std::vector<int64_t> samples;
    results.reserve(order.size());
    samples.reserve(order.size());
    for (size_t i : order) {
        results.push_back(aTube.Results[i]);
        samples.push_back(aTube.Samples[i]);
    }
    aTube.Results = std::move(results);
    aTube.Samples = std::move(samples);
}

// The tubes of the records in the chosen networks, each with its results by year.
void CollectTubes(const TMeetWaardenCached& aStore, TScreenInput& aInput) {
    std::unordered_map<int64_t, size_t> tubeOfBuis;
    // Whether a well is in a chosen network or in a network of a chosen group, decided once per well.
    const std::set<int64_t> chosen(aInput.ChosenNetworks.begin(), aInput.ChosenNetworks.end());
    std::unordered_map<int64_t, bool> wellChosen;
    std::vector<TScreenTube>& tubes = aInput.Tubes;
    // The records of one tube mostly follow each other: look up only when the tube changes.
    int64_t lastBuis = MissingInt64;
    TScreenTube* tube = nullptr;
    for (const TMeetWaarde& record : aStore.Records()) {
        if (record.BuisID == MissingInt64)
            continue;
        if (tube == nullptr || record.BuisID != lastBuis) {
            lastBuis = record.BuisID;
            tube = nullptr;
            const auto [well, firstOfWell] = wellChosen.try_emplace(record.PutID, chosen.empty());
            if (firstOfWell && !chosen.empty())
                for (int64_t id : TTrendScreen::WithGroups(aInput.NetworkParents, SortedNetworks(record)))
                    well->second = well->second || chosen.contains(id);
            if (!well->second)
                continue;
            const auto [found, added] = tubeOfBuis.try_emplace(record.BuisID, tubes.size());
            if (added) {
                TScreenTube& fresh = tubes.emplace_back();
                fresh.PutID = record.PutID;
                fresh.BuisID = record.BuisID;
                fresh.PutCode = QString::number(record.PutID);
                fresh.X = record.X_RD == MissingInteger ? 0 : record.X_RD;
                fresh.Y = record.Y_RD == MissingInteger ? 0 : record.Y_RD;
                fresh.FilterDiepteBovenM = record.FilterDiepteBovenM;
                fresh.FilterDiepteOnderM = record.FilterDiepteOnderM;
                fresh.Networks = SortedNetworks(record);
            }
            tube = &tubes[found->second];
        }
        if (record.ConcentratieType == TConcentratieType::ctUnknown || IsMissingDouble(record.Concentratie))
            continue;
        if (record.MonsterJaar == MissingInteger) {
            ++tube->Undated;
            continue;
        }
        tube->Results.push_back({QDate(record.MonsterJaar, 1, 1), record.Concentratie,
                                 record.ConcentratieType != TConcentratieType::ctMeasured_V});
        tube->Samples.push_back(record.MonsterID);
    }
    for (TScreenTube& each : tubes)
        SortByYear(each);
}

} // namespace

QString TrendScreenTubesSQL() {
    return QStringLiteral("SELECT BUISID, BUISNR FROM BUIS");
}

QString TrendScreenWellsSQL() {
    return QStringLiteral("SELECT PUTID, CODE FROM PUT");
}

QString TrendScreenNetworksSQL() {
    return QStringLiteral("SELECT MEETNETID, NAAM, HOORTBIJID FROM MEETNET");
}

namespace {

// The input, and with aOptions its screen (aResult), which is computed while the database reads the codes:
// the tubes are independent of their numbers and codes until they are put in order by well and tube.
TScreenInput Load(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                  const std::vector<int64_t>& aNetworks, const TTrendScreenOptions* aOptions,
                  TTrendScreenResult* aResult) {
    if (aStore.GetStofSelectionID().size() != 1)
        throw Exception(AnalysisText({TTrendScreen::ClassName, "OneSubstance"}));
    TScreenInput input;
    input.ChosenNetworks = aNetworks;
    LoadNetworks(aDB, input);
    TTrendScreenResult result;
    TCodes codes;
    {
        // The records are walked (and screened) while the database reads the codes.
        std::exception_ptr failure;
        std::jthread walker([&] {
            try {
                CollectTubes(aStore, input);
                if (aOptions)
                    result = TTrendScreen::Screen(input, *aOptions);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (aStore.Count() > 0)
            codes = ReadCodes(aDB);
        walker.join();
        if (failure)
            std::rethrow_exception(failure);
    }
    for (TScreenTube& tube : input.Tubes) {
        if (const auto nr = codes.BuisNrs.find(tube.BuisID); nr != codes.BuisNrs.end())
            tube.BuisNr = nr->second;
        if (const auto code = codes.PutCodes.find(tube.PutID);
            code != codes.PutCodes.end() && !code->second.isEmpty())
            tube.PutCode = code->second;
    }
    // By well and tube; the rows of the screen, one per tube in the tubes' order, move with their tubes.
    std::vector<size_t> order(input.Tubes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const TScreenTube& x = input.Tubes[a];
        const TScreenTube& y = input.Tubes[b];
        return x.PutID != y.PutID ? x.PutID < y.PutID : x.BuisNr < y.BuisNr;
    });
    std::vector<TScreenTube> tubes;
    tubes.reserve(order.size());
    for (size_t i : order)
        tubes.push_back(std::move(input.Tubes[i]));
    input.Tubes = std::move(tubes);
    if (aResult) {
        std::vector<TScreenRow> rows;
        rows.reserve(order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            rows.push_back(std::move(result.Rows[order[k]]));
            rows.back().Tube = k;
        }
        result.Rows = std::move(rows);
        *aResult = std::move(result);
    }
    return input;
}

} // namespace

TScreenInput LoadTrendScreenInput(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                                  const std::vector<int64_t>& aNetworks) {
    return Load(aStore, aDB, aNetworks, nullptr, nullptr);
}

TScreenInput ScreenOfStore(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                           const std::vector<int64_t>& aNetworks, const TTrendScreenOptions& aOptions,
                           TTrendScreenResult& aResult) {
    return Load(aStore, aDB, aNetworks, &aOptions, &aResult);
}
