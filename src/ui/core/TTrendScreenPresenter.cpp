#include "TTrendScreenPresenter.h"

#include "TTrendScreenSource.h"
#include "TrendScreenWorkbook.h"

#include <map>

void TTrendScreenPresenter::Fill(const TMeetWaardenCached& aStore, TAnalysisDataSource& aSource,
                                 const TTrendScreenCriteria& aCriteria) {
    FCriteria = aCriteria;
    TTrendScreenOptions options;
    options.LastYear = aCriteria.LastYear;
    options.Reference = aCriteria.Reference;
    TStoreScreen screen = ScreenOfStore(aStore, aSource, aCriteria.MeetnetIDs, options);
    FInput = std::move(screen.Input);
    FResult = std::move(screen.Result);
    Show();
}

void TTrendScreenPresenter::Show() {
    FView.ShowTubes();
    FView.ShowNetworks(TrendScreenSummaryTable(TTrendScreen::Summary(*FInput, FResult)));
    FView.ShowMap(MapPoints(*FInput, FResult));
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
    std::map<int64_t, QPointF> places;
    for (const TScreenTube& tube : aInput.Tubes)
        places.try_emplace(tube.PutID, tube.X, tube.Y);
    TVerdictPoints points;
    for (const auto& [putID, verdict] : TTrendScreen::WellVerdicts(aInput, aResult))
        points[static_cast<size_t>(verdict)].push_back(places.at(putID));
    return points;
}
