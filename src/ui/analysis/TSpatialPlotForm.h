#pragma once

#include "SpatialPlotClasses.h"
#include "TAnalysisForm.h"
#include "XY_RD_Points.h"

#include <QPalette>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QGraphicsTextItem;
class TLegendTitle;
class TMapChartView;
class TPuttenList;
class TScalingHelper;

// What sets one spatial plot apart from the others.
struct TSpatialPlotDef {
    TAnalysisFormDef Form;
    // The scale bar's label follows the screen's scale factor.
    bool Scalable = false;
};

// The frame of the four spatial plots: a map of the Netherlands ("Chart") with the background layers
// and the wells of the selection in classes, the legend with its title and the scale bar's label.
// Besides the selection and the reference value the window gets the three layers of the main map and
// the wells list of the selection, which it borrows and whose selection flags it sets.
class TSpatialPlotForm : public TAnalysisForm {
    Q_OBJECT

public:
    ~TSpatialPlotForm() override;

    void SetBoundaries(const TAXY_RD_Points& aBounderies, const TAXY_RD_Points& aRivers,
                       const TAXY_RD_Points& aSchaalstok);
    void SetPuttenList(TPuttenList* aPuttenList);

    TMapChartView* ChartView() const { return FChart; }
    QAction* actExportChart() const { return FactExportChart; }
    TLegendTitle* LegendTitle() const { return FLegendTitle; }
    // The title and subtitle as shown, left-aligned over the map.
    QGraphicsTextItem* TitleItem() const { return FTitleItem; }

    // Saves the chart alone as BMP, PNG or PDF (vector), by the extension of the chosen file.
    void actExportChartExecute();

    // The screen scale factor the scale bar's label was last placed for (scalable windows).
    double FormScaleFactor() const { return FFormScaleFactor; }
    // Places the label again when aFactor differs from the factor it was placed for.
    void ApplyScaleFactor(double aFactor);

    // The design sizes of the scalable windows' controls (none in the other two).
    const TScalingHelper* ScalingHelper() const { return FScalingHelper.get(); }

    // Where the legend of the detached windows lies.
    static constexpr double DetachedLegendLeft = 8;
    static constexpr double DetachedLegendTop = 100;

protected:
    explicit TSpatialPlotForm(const TSpatialPlotDef& aDef);

    // The classes of the window, read from the wells list as it is when the content is first computed.
    virtual std::vector<TSpatialPlotClass> Classes(const TPuttenList& aPutten) const = 0;

    void FillContent() override;
    // The map keeps its axes and legend title; its layers and classes are drawn again.
    void RetranslateContent() override;
    void PrepareCapture(bool aCapturing) override;
    void showEvent(QShowEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;

    // The resize handler of the scalable windows.
    void FormResize();

private:
    double ScreenScaleFactor() const;
    void PlaceScaleBarLabel(double aFactor);
    void AlignTitlesLeft();
    void FitMap();

    TSpatialPlotDef FDef;
    TMapChartView* FChart = nullptr;
    QAction* FactExportChart = nullptr;
    TLegendTitle* FLegendTitle = nullptr;
    QGraphicsTextItem* FTitleItem = nullptr;
    TAXY_RD_Points FBoundaries;
    TAXY_RD_Points FRivers;
    TAXY_RD_Points FSchaalstok;
    TPuttenList* FPutten = nullptr;
    // Made once: drawing them leaves the list marked with the last class, from which they would come
    // out otherwise when the map is drawn again in another language.
    std::optional<std::vector<TSpatialPlotClass>> FClasses;
    double FFormScaleFactor = 1.0;
    // Qt scales fonts and icons itself: the helper keeps the design sizes, nothing is rescaled.
    std::unique_ptr<TScalingHelper> FScalingHelper;
    bool FScreenWatched = false;
    QPalette FPanelPalette;
    bool FPanelAutoFill = false;
};
