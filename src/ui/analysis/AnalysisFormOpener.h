#pragma once

#include "../MainActions.h"

#include <functional>
#include <memory>

// Opens an analysis window in the main window's calling order: create it without an owner, give it the
// selection (aSetMeetWaarden), the reference value and its name, then anything else it needs
// (aSetMore: the map layers and wells of the map windows), show it modally and release it when the
// modal loop ends, also when something raises on the way.
template <class TForm>
void OpenAnalysisForm(const TMainActionArgs& aArgs, const std::function<void(TForm&)>& aSetMeetWaarden,
                      const std::function<void(TForm&)>& aSetMore = {}) {
    auto form = std::make_unique<TForm>();
    aSetMeetWaarden(*form);
    form->SetReferentie(aArgs.ReferentieWaarde, aArgs.ReferentieNaam);
    if (aSetMore)
        aSetMore(*form);
    form->exec();
}

// The main-window action that opens TForm with the selection alone.
template <class TForm> TMainAction AnalysisFormAction() {
    return [](const TMainActionArgs& aArgs) {
        OpenAnalysisForm<TForm>(aArgs, [&](TForm& aForm) { aForm.SetMeetWaarden(aArgs.MeetWaarden); });
    };
}

// The main-window action that opens TForm with the selection and the substance text of the main window.
template <class TForm> TMainAction AnalysisFormActionWithStof() {
    return [](const TMainActionArgs& aArgs) {
        OpenAnalysisForm<TForm>(
            aArgs, [&](TForm& aForm) { aForm.SetMeetWaarden(aArgs.MeetWaarden, aArgs.StofText); });
    };
}
