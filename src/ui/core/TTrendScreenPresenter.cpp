#include "TTrendScreenPresenter.h"

#include "TTrendScreenSource.h"
#include "TrendScreenWorkbook.h"

#include <map>

void TTrendScreenPresenter::Fill(const TMeetWaardenCached& aStore, TAnalysisDataSource& aSource,
                                 const TTrendScreenCriteria& aCriteria) {
    FCriteria = aCriteria;
    FInput = LoadTrendScreenInput(aStore, aSource, aCriteria.MeetnetIDs);
    TTrendScreenOptions options;
    options.LastYear = aCriteria.LastYear;
    options.Reference = aCriteria.Reference;
    FResult = TTrendScreen::Screen(FInput, options);
    Show();
}

void TTrendScreenPresenter::Show() {
    std::vector<int64_t> putIDs;
    putIDs.reserve(FResult.Rows.size());
    for (const TScreenRow& row : FResult.Rows)
        putIDs.push_back(FInput.Tubes[row.Tube].PutID);
    FView.ShowTubes(TrendScreenTubesTable(FInput, FResult), putIDs);
    FView.ShowNetworks(TrendScreenSummaryTable(TTrendScreen::Summary(FInput, FResult)));
    FView.ShowMap(MapPoints(FInput, FResult));
    FView.ShowMessage(Criteria());
}

QString TTrendScreenPresenter::Criteria() const {
    return TrendScreenCriteria(FCriteria.StofName, FResult);
}

void TTrendScreenPresenter::WriteWorkbook(const QString& aFileName) const {
    WriteTrendScreenWorkbook(aFileName, FCriteria.StofName, FInput, FResult);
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
