/*
 * Creates the menu item and ties it to aRun.
 */
#include "CensoredStatisticsAction.h"

#include "AnalysisFormOpener.h"
#include "TfrmCensoredStatistics.h"

#include <QAction>
#include <QMenu>

QAction* AddCensoredStatisticsAction(QWidget* aWindow, QMenu* aMenu,
                                     const std::function<void(const TMainAction&)>& aRun) {
    auto* action = new QAction(QStringLiteral("Statistiek met waarden onder de rapportagegrens…"), aWindow);
    action->setObjectName(QStringLiteral("actCensoredStatistics"));
    aMenu->addAction(action);
    // aRun is captured by copy, because the reference ends with this call while the item lives on;
    // with aWindow as context the connection ends with the window.
    QObject::connect(action, &QAction::triggered, aWindow,
                     [aRun] { aRun(AnalysisFormAction<TfrmCensoredStatistics>()); });
    return action;
}
