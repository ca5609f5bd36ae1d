/*
 * Shows the wells of a selection, sorted into classes, on a map with background layers, a detached
 * legend and a scale bar. SetBoundaries and SetPuttenList only store their input, so they must be
 * called before FillContent, which lays out the titles, draws layers and classes, fits the map and
 * then places the legend. RetranslateContent empties the chart of series and runs the same path
 * again. In scalable windows, resize and screen-change events go through FormResize to
 * ApplyScaleFactor, which moves the scale bar's label when FFormScaleFactor no longer matches. The
 * chart can be exported as pixels or as a vector page.
 */
#include "TSpatialPlotForm.h"

#include "../UiTexts.h"
#include "DesignSizes.h"
#include "Exception.h"
#include "FileAccessError.h"
#include "Format.h"
#include "MapChartRoutines.h"
#include "PlatformServices.h"
#include "SpatialPlotChart.h"
#include "TAnalysisSelectionPanel.h"
#include "TMapChartView.h"
#include "TPuttenList.h"
#include "TScalingHelper.h"

#include <QAction>
#include <QChart>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImageWriter>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Fixed text: nothing here derives it from the points in FSchaalstok, so the label and that layer
// must be changed together.
const char* const ScaleBarText = "50 km";

} // namespace

TSpatialPlotForm::TSpatialPlotForm(const TSpatialPlotDef& aDef) : TAnalysisForm(aDef.Form), FDef(aDef) {
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    FChart = new TMapChartView(Content());
    FChart->setObjectName(QStringLiteral("Chart"));
    layout->addWidget(FChart);

    FactExportChart = new QAction(QStringLiteral("ExportChart"), this);
    FactExportChart->setObjectName(QStringLiteral("actExportChart"));
    FileMenu()->addAction(FactExportChart);
    connect(FactExportChart, &QAction::triggered, this, &TSpatialPlotForm::actExportChartExecute);

    if (FDef.Scalable) {
        // The factor has to be known before the helper is made, because the helper divides the
        // design sizes by it, and before FormResize, which compares against it.
        FFormScaleFactor = ScreenScaleFactor();
        FScalingHelper = std::make_unique<TScalingHelper>(this, FFormScaleFactor);
        // Nothing happens while the factor is the one just measured.
        FormResize();
    }
}

TSpatialPlotForm::~TSpatialPlotForm() = default;

// A chart that is already filled does not change here; the new layers appear when FillContent runs
// again.
void TSpatialPlotForm::SetBoundaries(const TAXY_RD_Points& aBounderies, const TAXY_RD_Points& aRivers,
                                     const TAXY_RD_Points& aSchaalstok) {
    FBoundaries = aBounderies;
    FRivers = aRivers;
    FSchaalstok = aSchaalstok;
}

// The list is borrowed and never deleted here. It must stay alive as long as the window can draw,
// which includes the redraw after a language change.
void TSpatialPlotForm::SetPuttenList(TPuttenList* aPuttenList) {
    FPutten = aPuttenList;
}

void TSpatialPlotForm::FillContent() {
    Assert(FPutten != nullptr,
           Format("%s.%s : %s", {ClassName(), "FormActivate", "PuttenList not assigned"}));
    TBusyCursorGuard busy;
    QChart& chart = *FChart->chart();
    // This comes first because the legend's position further down is worked out from the place and
    // height of FTitleItem, which is null until this call has made it.
    AlignTitlesLeft();
    for (QAbstractAxis* axis : chart.axes())
        axis->setVisible(false);

    QLegend* legend = chart.legend();
    legend->setPen(QPen(Qt::NoPen));
    legend->setBackgroundVisible(false);
    legend->show();
    const QString legendTitle =
        LanguageText({ClassName(), QStringLiteral("ChartLegendTitle")}, QStringLiteral("Legend"));
    // On a redraw the existing title only gets its new text; making another one would put two
    // titles over the legend.
    if (FLegendTitle)
        FLegendTitle->Item()->setText(legendTitle);
    else
        FLegendTitle = new TLegendTitle(chart, legendTitle);

    QGraphicsSimpleTextItem* label = FChart->FootText();
    QFont font = label->font();
    font.setBold(false);
    font.setItalic(false);
    label->setFont(font);
    label->setBrush(Qt::black);
    label->setText(QString::fromLatin1(ScaleBarText));
    label->setVisible(true);
    PlaceScaleBarLabel(FDef.Scalable ? FFormScaleFactor : 1.0);

    DrawSpatialPlotLayers(chart, FBoundaries, FRivers, FSchaalstok);
    if (!FClasses)
        FClasses = Classes(*FPutten);
    DrawSpatialPlotClasses(chart, *FPutten, *FClasses);
    // The extent is measured from the series in the chart, so the layers and classes must have
    // been added by now.
    FitMap();

    // The legend lies over the map below the titles, so the map keeps the whole width; its title is
    // the first line of the legend.
    const double titleHeight = FLegendTitle->Item()->boundingRect().height();
    const double titlesBottom = FTitleItem->pos().y() + FTitleItem->boundingRect().height();
    // The legend starts below whichever reaches lower, the fixed top or the titles, plus one line
    // for its own title. With a fixed top of 100, titles ending at 70 and a title line of 18, top
    // is 118. A chart 600 high then leaves 600 - 118 - 60 = 422 for the entries; one 200 high
    // would leave 22, so the minimum of 40 applies.
    const double top = std::max<double>(DesignPixels(this, DetachedLegendTop), titlesBottom) + titleHeight;
    // The entries stand in one column below the title; the legend gets the room they may need.
    chart.legend()->setGeometry(QRectF(DetachedLegendLeft, top, chart.size().width() / 2,
                                       std::max(40.0, chart.size().height() - top - 60)));
    chart.legend()->update();
    // The title is placed after the legend has received its new geometry, not before.
    FLegendTitle->Reposition();
    // The scale bar's text stands beside the bar wherever the map puts it.
    if (!FSchaalstok.empty())
        FChart->AnchorFootTo(PolylinesExtent(FSchaalstok));
}

void TSpatialPlotForm::RetranslateContent() {
    // The old series go first, since FillContent adds the layers and classes anew.
    FChart->chart()->removeAllSeries();
    FillContent();
}

void TSpatialPlotForm::FitMap() {
    // The map fits its background; without one, it fits the wells, which a series of its own holds
    // just while the extent is measured.
    QChart& chart = *FChart->chart();
    // One filled layer is enough to count as background; the wells then have no separate say in
    // the extent.
    const bool background = !FBoundaries.empty() || !FRivers.empty() || !FSchaalstok.empty();
    QLineSeries* wells = nullptr;
    if (!background && FPutten->Count() > 0) {
        wells = new QLineSeries(&chart);
        for (int32_t i = 0; i < FPutten->Count(); ++i)
            wells->append(FPutten->Items(i).X_RD, FPutten->Items(i).Y_RD);
        chart.addSeries(wells);
    }
    FChart->FitExtentToSeries();
    if (wells) {
        // removeSeries hands ownership back to the caller, hence the delete. Both must wait until
        // FitExtentToSeries has measured the series.
        chart.removeSeries(wells);
        delete wells;
    }
}

void TSpatialPlotForm::AlignTitlesLeft() {
    // The chart centres its title; the map's title block stands at the left instead. The chart's own
    // title keeps the texts and the room they take, but is not painted.
    QChart& chart = *FChart->chart();
    const QString html = chart.title();
    chart.setTitleBrush(QBrush(Qt::transparent));
    // The item is made once, as a child of the chart that owns it. Later calls only refresh its
    // font, text and position, so it follows a changed chart title.
    if (!FTitleItem) {
        FTitleItem = new QGraphicsTextItem(&chart);
        FTitleItem->setObjectName(QStringLiteral("ChartTitleLeft"));
        FTitleItem->setZValue(10);
    }
    FTitleItem->setDefaultTextColor(Qt::black);
    FTitleItem->setFont(chart.titleFont());
    FTitleItem->setHtml(html);
    FTitleItem->setPos(chart.margins().left(), chart.margins().top());
}

void TSpatialPlotForm::PlaceScaleBarLabel(double aFactor) {
    FChart->SetFootPosition(ScaleBarLabelPosition(aFactor, FChart->height()));
}

void TSpatialPlotForm::ApplyScaleFactor(double aFactor) {
    // Comparing doubles exactly works here because an unchanged screen gives the same quotient
    // again. Going from 96 to 120 dots per inch changes the factor from 1.0 to 1.25 and does move
    // the label.
    if (!FDef.Scalable || aFactor == FFormScaleFactor)
        return;
    PlaceScaleBarLabel(aFactor);
    FFormScaleFactor = aFactor;
}

void TSpatialPlotForm::FormResize() {
    ApplyScaleFactor(ScreenScaleFactor());
}

// 96 dots per inch counts as factor 1, so 144 gives 1.5. Without a screen the result is 1.0, which
// keeps the factor usable as a divisor.
double TSpatialPlotForm::ScreenScaleFactor() const {
    const QScreen* current = screen();
    return current ? current->logicalDotsPerInch() / 96.0 : 1.0;
}

void TSpatialPlotForm::showEvent(QShowEvent* aEvent) {
    TAnalysisForm::showEvent(aEvent);
    // The native window handle may not exist until the widget is shown, so the connection cannot
    // be made in the constructor. The flag keeps a second show from connecting again.
    if (FDef.Scalable && !FScreenWatched && windowHandle()) {
        // Moving the window to a screen of another pixel density resizes nothing in a fixed dialog.
        FScreenWatched = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { FormResize(); });
    }
}

void TSpatialPlotForm::resizeEvent(QResizeEvent* aEvent) {
    TAnalysisForm::resizeEvent(aEvent);
    if (FDef.Scalable)
        FormResize();
}

// Calls come in pairs: true saves the panel's look and false puts it back. A second true in
// between would save the white palette as if it were the panel's own.
void TSpatialPlotForm::PrepareCapture(bool aCapturing) {
    // The picture has one background: the panel takes the chart's white while it is captured.
    TAnalysisSelectionPanel* panel = pnlSelectie();
    if (aCapturing) {
        FPanelPalette = panel->palette();
        FPanelAutoFill = panel->autoFillBackground();
        QPalette white = FPanelPalette;
        white.setColor(QPalette::Window, FChart->chart()->backgroundBrush().color());
        panel->setPalette(white);
        // Without this a child widget need not paint its own Window colour, and the white set
        // above might not show.
        panel->setAutoFillBackground(true);
    } else {
        panel->setPalette(FPanelPalette);
        panel->setAutoFillBackground(FPanelAutoFill);
    }
}

// Errors are caught and shown here, so that no exception leaves the slot and enters Qt's event
// loop.
void TSpatialPlotForm::actExportChartExecute() {
    try {
        const QString filter = Format("BMP bestanden (*%s)|*%s|", {".bmp", ".bmp"}) +
                               QStringLiteral("PNG bestanden (*.png)|*.png|PDF bestanden (*.pdf)|*.pdf|") +
                               QStringLiteral("Alle bestanden (*.*)|*.*");
        const QString path = PlatformServices::Get().SaveFileDialog(
            QString(), QStringLiteral("ChartExport.bmp"), filter, QStringLiteral("bmp"), true);
        // An empty path means that no file was chosen, which is not an error.
        if (path.isEmpty())
            return;
        const QString operation = QStringLiteral("actExportChartExecute");
        // Lower case makes "Chart.PDF" and "chart.pdf" take the same branch.
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QStringLiteral("pdf")) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                throw Exception(FileAccessMessageShort(path, ClassName(), operation, file.errorString()));
            // Vector output: the page is the chart's size, the scene is painted onto it.
            QPdfWriter writer(&file);
            writer.setResolution(96);
            // At 96 units per inch one page unit equals one chart pixel. A chart 800 pixels wide
            // becomes 800 * 72 / 96 = 600 points, which is again 800 units for the painter.
            writer.setPageSize(QPageSize(FChart->size() * 72.0 / 96.0, QPageSize::Point));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter;
            if (!painter.begin(&writer))
                throw Exception(FileAccessMessageShort(path, ClassName(), operation, file.errorString()));
            FChart->render(&painter, QRectF(QPointF(0, 0), FChart->size()));
            // Ending the painter completes the PDF while the writer and the open file still exist.
            painter.end();
            return;
        }
        // Only the suffix "png" selects PNG; any other suffix that gets here, or none, is written
        // as BMP under the chosen name.
        const QByteArray format = suffix == QStringLiteral("png") ? QByteArray("png") : QByteArray("bmp");
        QImageWriter writer(path, format);
        if (!writer.write(FChart->grab().toImage()))
            throw Exception(FileAccessMessageShort(path, ClassName(), operation, writer.errorString()));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}
