#pragma once

#include "TMainActionArgs.h"

#include <functional>

class QMenu;
class TfrmMain_FRT;

// The items of the main window's Analysis menu, in their order: the statistics of all results, the
// time series of a well, the trend screen. aRun runs a chosen item's action with the main window's
// checks and arguments.
void InstallAnalysisMenu(TfrmMain_FRT& aMain, QMenu* aMenu,
                         const std::function<void(const TMainAction&)>& aRun);
