#include "TTrendScreenPresenter.h"

#include "ParallelChunks.h"
#include "TTrendScreenSource.h"
#include "TrendScreenWorkbook.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

TTrendScreenOptions OptionsOf(const TTrendScreenCriteria& aCriteria) {
    TTrendScreenOptions options;
    options.LastYear = aCriteria.LastYear;
    options.Reference = aCriteria.Reference;
    return options;
}

} // namespace

TTrendScreenPresenter::~TTrendScreenPresenter() {
    if (FAheadDone.valid())
        FAheadDone.wait();
}

void TTrendScreenPresenter::FillAhead(const TMeetWaardenCached& aStore,
                                      const TTrendScreenCriteria& aCriteria) {
    if (FAheadDone.valid())
        FAheadDone.wait();
    FAhead = TAhead();
    std::optional<TKeptTrendScreen> kept;
    if (aStore.Count() > 0)
        kept = KeptTrendScreen(aStore, aCriteria.LastYear);
    if (!kept)
        return;
    FAhead.Store = &aStore;
    FAhead.Entry = aStore.SelectionIndex();
    FAhead.Criteria = aCriteria;
    FAheadDone = TSideLane::Shared().Run([this, kept = std::move(*kept)] {
        try {
            FAhead.Screen = ScreenOfKept(kept, FAhead.Criteria.MeetnetIDs, OptionsOf(FAhead.Criteria));
        } catch (...) {
            // Fill screens by itself and reports what fails there.
        }
    });
}

void TTrendScreenPresenter::Fill(const TMeetWaardenCached& aStore, TAnalysisDataSource& aSource,
                                 const TTrendScreenCriteria& aCriteria) {
    FCriteria = aCriteria;
    std::optional<TStoreScreen> screen;
    if (FAheadDone.valid()) {
        FAheadDone.wait();
        FAheadDone = {};
        TAhead ahead = std::exchange(FAhead, TAhead());
        if (ahead.Store == &aStore && ahead.Entry == aStore.SelectionIndex() && ahead.Criteria == aCriteria)
            screen = std::move(ahead.Screen);
    }
    if (!screen)
        screen = ScreenOfStore(aStore, aSource, aCriteria.MeetnetIDs, OptionsOf(aCriteria));
    FInput = std::move(screen->Input);
    FResult = std::move(screen->Result);
    Show();
}

void TTrendScreenPresenter::Show() {
    // The counts per network and the map's wells, each a walk over every row, are made beside the grid
    // of the tubes, which the view fills meanwhile; both only read the screen.
    std::vector<TNetworkSummary> summary;
    TVerdictPoints points;
    SideBySide(
        [&] {
            summary = TTrendScreen::Summary(*FInput, FResult);
            points = MapPoints(*FInput, FResult);
        },
        [&] { FView.ShowTubes(); });
    FView.ShowNetworks(TrendScreenSummaryTable(summary));
    FView.ShowMap(points);
    FView.ShowMessage(Criteria());
}

TScreenCell TTrendScreenPresenter::TubeCell(int aRow, int aColumn) const {
    return TrendScreenTubeCell(*FInput, FResult.Rows.at(static_cast<size_t>(aRow)), aColumn);
}

int64_t TTrendScreenPresenter::PutIDOfTube(int aRow) const {
    return FInput->Tubes[FResult.Rows.at(static_cast<size_t>(aRow)).Tube].PutID;
}

QString TTrendScreenPresenter::Criteria() const {
    return TrendScreenCriteria(FCriteria.StofName, FResult);
}

void TTrendScreenPresenter::WriteWorkbook(const QString& aFileName) const {
    WriteTrendScreenWorkbook(aFileName, FCriteria.StofName, *FInput, FResult);
}

TVerdictPoints TTrendScreenPresenter::MapPoints(const TScreenInput& aInput,
                                                const TTrendScreenResult& aResult) {
    // Each well once, in the colour of its most severe verdict (as WellVerdicts gives them, in order of
    // the wells), at the place its tubes share. The rows of a well's tubes mostly follow each other, and
    // the screen's rows are by well: a well is looked up only when it changes, and only once the rows
    // have left the order of the wells.
    struct TWell {
        int64_t PutID;
        TTrendVerdict Verdict;
        QPointF Place;
    };
    std::vector<TWell> wells;
    std::unordered_map<int64_t, size_t> wellOf;
    bool inOrder = true;
    size_t current = 0;
    for (const TScreenRow& row : aResult.Rows) {
        const TScreenTube& tube = aInput.Tubes[row.Tube];
        if (wells.empty() || wells[current].PutID != tube.PutID) {
            if (inOrder && !wells.empty() && tube.PutID < wells.back().PutID) {
                inOrder = false;
                for (size_t w = 0; w < wells.size(); ++w)
                    wellOf.emplace(wells[w].PutID, w);
            }
            current = wells.size();
            if (!inOrder)
                current = wellOf.try_emplace(tube.PutID, wells.size()).first->second;
            if (current == wells.size())
                wells.push_back({tube.PutID, row.Verdict, QPointF(tube.X, tube.Y)});
        }
        wells[current].Verdict = std::min(wells[current].Verdict, row.Verdict);
    }
    const auto byWell = [](const TWell& a, const TWell& b) { return a.PutID < b.PutID; };
    if (!std::is_sorted(wells.begin(), wells.end(), byWell))
        std::sort(wells.begin(), wells.end(), byWell);
    TVerdictPoints points;
    for (const TWell& well : wells)
        points[static_cast<size_t>(well.Verdict)].push_back(well.Place);
    return points;
}
