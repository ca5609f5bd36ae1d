#pragma once

#include "AnalysisFormOpener.h"
#include "Exception.h"
#include "TPuttenList.h"

#include <memory>

// The main-window action that opens the spatial plot TForm: a wells list of the current selection is
// built for this one window and freed once the window has closed, also when something raised on the
// way. Missing layers leave the map without its background.
template <class TForm> TMainAction SpatialPlotAction() {
    return [](const TMainActionArgs& aArgs) {
        Assert(aArgs.MeetWaarden != nullptr, QStringLiteral("SpatialPlotAction : MeetWaarden not assigned"));
        const auto putten = std::make_unique<TPuttenList>(aArgs.MeetWaarden);
        const TAXY_RD_Points none;
        OpenAnalysisForm<TForm>(
            aArgs, [&](TForm& aForm) { aForm.SetMeetWaarden(aArgs.MeetWaarden); },
            [&](TForm& aForm) {
                aForm.SetBoundaries(aArgs.Boundaries ? *aArgs.Boundaries : none,
                                    aArgs.Rivers ? *aArgs.Rivers : none,
                                    aArgs.Schaalstok ? *aArgs.Schaalstok : none);
                aForm.SetPuttenList(putten.get());
            });
    };
}
