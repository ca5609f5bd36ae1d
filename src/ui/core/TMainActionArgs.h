#pragma once

#include "XY_RD_Points.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class TDACDatabase;
class TMeetWaardenCached;
class TTrendScreenPreparation;

// The action boxes of the main window's right panel.
enum class TActionBox {
    abDescriptiveStatistics,
    abSpatialDistribution,
    abTemporalDistribution,
    abRegistration,
    abExport
};

// Everything an action of the main window may need; the main window fills it just before it runs an
// action. Pointers are borrowed for the duration of the action only.
struct TMainActionArgs {
    QWidget* Parent = nullptr;
    TDACDatabase* Database = nullptr;
    TMeetWaardenCached* MeetWaarden = nullptr;
    QString StofText; // the text of edtStof
    double ReferentieWaarde = 0.1;
    QString ReferentieNaam;                               // the text of cbxReferentieWaarde
    TActionBox Box = TActionBox::abDescriptiveStatistics; // the box the item was chosen in
    QString ItemText;                                     // the text of the chosen item of the action box
    QString ItemTextUK; // the same item's text in "English, UK" (the registration report's name)
    int ItemIndex = 0;  // the chosen item, 1-based (0 is the placeholder)
    const TAXY_RD_Points* Boundaries = nullptr;
    const TAXY_RD_Points* Rivers = nullptr;
    const TAXY_RD_Points* Schaalstok = nullptr;
    // The criteria of the selection panel, for the export and the registration report.
    std::vector<int64_t> StofIDs;
    int32_t BeginJaar = 0; // the user's period
    int32_t EindJaar = 0;
    int32_t PutType = 0;          // SelectedPutType
    double FilterDiepteBegin = 0; // the user's filter depth range
    double FilterDiepteEnd = 0;
    bool HasDepthCriterion = false; // false while the user's range is the full data range
    std::vector<int64_t> MeetnetIDs;
    QString MeetnetSelectionText;
    // The trend screen made ready in the background after the load, when one is.
    TTrendScreenPreparation* TrendScreen = nullptr;
};

using TMainAction = std::function<void(const TMainActionArgs&)>;
