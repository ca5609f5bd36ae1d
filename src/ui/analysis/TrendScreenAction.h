#pragma once

#include "TMainActionArgs.h"

#include <functional>

class QAction;
class QMenu;
class QWidget;

// Adds the item "actTrendScreen" to the main window's Analysis menu. Choosing it hands the action that
// opens the trend screen of the selection's substance and networks (up to its last year, against its
// reference value) to aRun, which runs it with the main window's checks and arguments.
QAction* AddTrendScreenAction(QWidget* aWindow, QMenu* aMenu,
                              const std::function<void(const TMainAction&)>& aRun);

// The action itself, for the tests.
TMainAction TrendScreenAction();
