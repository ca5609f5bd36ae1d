/*
 * Splits the store's records into two point lists in a single pass, hands each list over whole to
 * its own series, and turns the two well counts into status bar text. The unselected series is
 * prepared first, so when both are new the selected one is made on top of it.
 */
#include "MapSelection.h"

#include "Format.h"
#include "MapChartRoutines.h"
#include "TMeetWaardenCached.h"

#include <QChart>
#include <QScatterSeries>

#include <vector>

TSampleSitesCounts PlotSelection(QChart& aChart, const TMeetWaardenCached& aStore,
                                 const TMapSelectionTexts& aTexts) {
    aChart.setTitle(aTexts.Title);
    const std::span<const TMeetWaarde> records = aStore.Records();
    std::vector<QPointF> unselected;
    std::vector<QPointF> selected;
    for (const TMeetWaarde& record : records) {
        // A point at the missing-value sentinel would lie far outside the country.
        if (IsMissingInteger(record.X_RD) || IsMissingInteger(record.Y_RD))
            continue;
        (record.Selected ? selected : unselected).emplace_back(record.X_RD, record.Y_RD);
    }
    QScatterSeries* unselectedSeries =
        PreparePointSeries(aChart, aTexts.PutUnselected, PutUnselectedColour, PutUnselectedPointSize, true);
    SetSeriesPoints(*unselectedSeries, std::move(unselected));
    QScatterSeries* selectedSeries =
        PreparePointSeries(aChart, aTexts.PutSelected, PutSelectedColour, PutSelectedPointSize, true);
    SetSeriesPoints(*selectedSeries, std::move(selected));
    // The legend grows by the two entries.
    FitDetachedLegend(aChart);
    // The store counts wells itself; the sizes of the two lists above count drawn records and may
    // differ from these numbers.
    return {aStore.CountSelectedPutten(), aStore.CountPutten()};
}

TStatusBarState StatusBarState(int32_t aSelectedCount, int32_t aTotalCount, const QString& aMessageFormat,
                               const QString& aErrorFormat) {
    const bool selectedKnown = !IsMissingInteger(aSelectedCount);
    const bool totalKnown = !IsMissingInteger(aTotalCount);
    if (!selectedKnown && !totalKnown)
        return {};
    // With 3 selected and a missing total, aErrorFormat is filled with 3 and the missing-value
    // sentinel.
    return {true, Format(selectedKnown && totalKnown ? aMessageFormat : aErrorFormat,
                         {aSelectedCount, aTotalCount})};
}
