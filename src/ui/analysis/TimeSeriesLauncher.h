#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class TfrmMain_FRT;

// Opens the time-series window of the well aPutID for the substance chosen in the main window. The
// well information window asks through these, so that it needs no link to the main window.
bool TimeSeriesAvailable();
void OpenTimeSeriesOfPut(int64_t aPutID);

// Gives the main window its ways into the time-series window: the action actTimeSeries in the
// Analysis menu (it asks for a well on the map: the cursor changes, a click on a well opens the window,
// Esc or a click beside every well cancels), the context menu of a well point on the map, and the
// opener the well information window uses. Enabled only with a database open and a substance chosen.
void InstallTimeSeries(TfrmMain_FRT& aMain);
