/*
 * Builds the action that opens the trend screen and the menu item that starts it. The menu item
 * only hands the action to the caller's runner, which supplies the arguments. The action turns
 * these into criteria and lets the form opener set up the window.
 */
#include "TrendScreenAction.h"

#include "AnalysisFormOpener.h"
#include "Exception.h"
#include "TDACAnalysisDataSource.h"
#include "TfrmTrendScreen.h"

#include <QAction>
#include <QMenu>

TMainAction TrendScreenAction() {
    return [](const TMainActionArgs& aArgs) {
        Assert(aArgs.Database != nullptr && aArgs.MeetWaarden != nullptr && !aArgs.StofIDs.empty(),
               QStringLiteral("TrendScreenAction : no selection"));
        TDACAnalysisDataSource source(aArgs.Database);
        TTrendScreenCriteria criteria;
        // Only the first chosen substance is screened; the assertion above guarantees there is
        // one.
        criteria.StofID = aArgs.StofIDs.front();
        criteria.StofName = aArgs.StofText;
        criteria.MeetnetIDs = aArgs.MeetnetIDs;
        criteria.LastYear = aArgs.EindJaar;
        criteria.Reference = aArgs.ReferentieWaarde;
        const TAXY_RD_Points none;
        OpenAnalysisForm<TfrmTrendScreen>(
            aArgs, [&](TfrmTrendScreen& aForm) { aForm.SetMeetWaarden(aArgs.MeetWaarden); },
            [&](TfrmTrendScreen& aForm) {
                // The form borrows source, a local of this lambda, so the window must not use it
                // after the lambda returns.
                aForm.SetScreen(&source, criteria);
                aForm.SetPreparation(aArgs.TrendScreen);
                aForm.SetBoundaries(aArgs.Boundaries ? *aArgs.Boundaries : none,
                                    aArgs.Rivers ? *aArgs.Rivers : none,
                                    aArgs.Schaalstok ? *aArgs.Schaalstok : none);
            });
    };
}

QAction* AddTrendScreenAction(QWidget* aWindow, QMenu* aMenu,
                              const std::function<void(const TMainAction&)>& aRun) {
    auto* action = new QAction(QStringLiteral("Trendscreening van de meetnetten…"), aWindow);
    action->setObjectName(QStringLiteral("actTrendScreen"));
    aMenu->addAction(action);
    // aRun is captured by value, since the reference parameter is gone by the time the item is
    // chosen.
    QObject::connect(action, &QAction::triggered, aWindow, [aRun] { aRun(TrendScreenAction()); });
    return action;
}
