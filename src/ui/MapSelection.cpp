/*
 * Splits the store's current records into unselected and selected points, gives each group to its
 * own series on the map, and turns two well counts into the status bar's text. The counts
 * PlotSelection returns fit the first two arguments of StatusBarState; both sides use the
 * missing-integer sentinel for an unknown count.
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
    const TMeetWaardenColumns& columns = aStore.Columns();
    std::vector<QPointF> unselected;
    std::vector<QPointF> selected;
    for (size_t i = 0; i < columns.size(); ++i) {
        const TMeetWaardenColumns::TSite& site = columns.SiteOf(i);
        // A point at the missing-value sentinel would lie far outside the country.
        if (IsMissingInteger(site.X_RD) || IsMissingInteger(site.Y_RD))
            continue;
        (columns.Selected(i) ? selected : unselected).emplace_back(site.X_RD, site.Y_RD);
    }
    // Prepared before the selected series, so that when both are new the larger selected points
    // lie on top.
    QScatterSeries* unselectedSeries =
        PreparePointSeries(aChart, aTexts.PutUnselected, PutUnselectedColour, PutUnselectedPointSize, true);
    SetSeriesPoints(*unselectedSeries, std::move(unselected));
    QScatterSeries* selectedSeries =
        PreparePointSeries(aChart, aTexts.PutSelected, PutSelectedColour, PutSelectedPointSize, true);
    SetSeriesPoints(*selectedSeries, std::move(selected));
    // The legend grows by the two entries.
    FitDetachedLegend(aChart);
    return {aStore.CountSelectedPutten(), aStore.CountPutten()};
}

TStatusBarState StatusBarState(int32_t aSelectedCount, int32_t aTotalCount, const QString& aMessageFormat,
                               const QString& aErrorFormat) {
    const bool selectedKnown = !IsMissingInteger(aSelectedCount);
    const bool totalKnown = !IsMissingInteger(aTotalCount);
    if (!selectedKnown && !totalKnown)
        return {};
    // With one count missing, the error format still receives both numbers, the sentinel included.
    return {true, Format(selectedKnown && totalKnown ? aMessageFormat : aErrorFormat,
                         {aSelectedCount, aTotalCount})};
}
