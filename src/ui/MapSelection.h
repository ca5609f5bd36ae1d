#pragma once

#include "MissingValues.h"

#include <QColor>
#include <QString>

#include <cstdint>

class QChart;
class TMeetWaardenCached;

// The values of the current selection on the map: unselected values small and black, selected ones
// larger and coloured, on top of the background layers and the well locations.

inline const QColor PutUnselectedColour{0x00, 0x00, 0x00};
inline const QColor PutSelectedColour{0x80, 0x80, 0x00};
inline constexpr int PutUnselectedPointSize = 1;
inline constexpr int PutSelectedPointSize = 3;

struct TMapSelectionTexts {
    QString Title;         // the substance edit's text
    QString PutUnselected; // identifier and legend text of the unselected values
    QString PutSelected;   // identifier and legend text of the selected values
};

struct TSampleSitesCounts {
    int32_t Selected = MissingInteger;
    int32_t Total = MissingInteger;
};

// Sets the chart's title and fills the two value series (found by identifier or made on top), one
// point per record of the store's current entry in record order, each series in one call. Records
// without coordinates are not drawn; they still count. The extent of the map stays as it is. The
// store must hold a selection. Gives the numbers of selected and of all wells of the entry.
TSampleSitesCounts PlotSelection(QChart& aChart, const TMeetWaardenCached& aStore,
                                 const TMapSelectionTexts& aTexts);

// What the chart's status bar shows for the two well counts.
struct TStatusBarState {
    bool Visible = false;
    QString Text;
};
// Hidden without counts; with both counts aMessageFormat, with only one aErrorFormat, each filled with
// the selected and the total count.
TStatusBarState StatusBarState(int32_t aSelectedCount, int32_t aTotalCount, const QString& aMessageFormat,
                               const QString& aErrorFormat);
