#pragma once

#include "TMainActionArgs.h"

#include <functional>

class QAction;
class QMenu;
class QWidget;

// Adds the item "actCensoredStatistics" to the main window's Analysis menu (the window owns it, so
// the window's translation gives it its text). Choosing it hands the action that opens the statistics
// window of all results to aRun, which runs it with the main window's checks and arguments.
QAction* AddCensoredStatisticsAction(QWidget* aWindow, QMenu* aMenu,
                                     const std::function<void(const TMainAction&)>& aRun);
