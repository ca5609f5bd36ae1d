#include "TfrmMain_FRT.h"

#include "ui_TfrmMain_FRT.h"

#include "AppSettings.h"
#include "Exception.h"
#include "Format.h"
#include "FormsTranslation.h"
#include "MapChartRoutines.h"
#include "MapSelection.h"
#include "MeetlocatiesQuery.h"
#include "PlatformServices.h"
#include "TDACDatabase.h"
#include "TFileLock.h"
#include "TLanguagesManager.h"
#include "TMapChartView.h"
#include "TMapLayerReader.h"
#include "TProgressEvents.h"
#include "TQtProgressBar.h"
#include "TfrmPutInfo.h"
#include "TfrmSplash.h"
#include "UiTexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <cmath>

const QColor TfrmMain_FRT::BoundariesColour{0x80, 0x80, 0x80};
const QColor TfrmMain_FRT::RiversColour{0xC0, 0xED, 0xF7};
const QColor TfrmMain_FRT::SchaalstokColour{0x80, 0x80, 0x80};
const QColor TfrmMain_FRT::MeetlocatieColour{0xFB, 0xC3, 0xC3};
const QColor TfrmMain_FRT::PutUnselectedColour = ::PutUnselectedColour;
const QColor TfrmMain_FRT::PutSelectedColour = ::PutSelectedColour;

namespace {

const QString ApplicationName = QStringLiteral("Freatica");
const QString DefaultReferenceValue = QStringLiteral("0.1");
const char* const NederlandFile = "Nederland_RD_freatica.txt";
const char* const RivierenFile = "Rivieren_RD_freatica.txt";
const char* const SchaalstokFile = "Schaalstok_RD_freatica.txt";
const char* const DatabaseUser = "sysdba";
// Relative to the program folder.
const char* const ClientFolder = "Bin";
// The demo database the build makes beside the program; a first run opens it.
const char* const DemoDatabaseFile = "Database/Freatica_demo.fdb";
// The dropped-down lists of the action boxes are wider than the boxes, so long items stay readable.
constexpr int DroppedWidth = 400;

// Rounding to the nearest integer with halves to even, as the window's size rules are written.
int32_t RoundHalfEven(double aValue) {
    return static_cast<int32_t>(std::nearbyint(aValue));
}

QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

} // namespace

TfrmMain_FRT::TfrmMain_FRT(const QString& aProgramFolder, QWidget* aParent)
    : QMainWindow(aParent), ui(std::make_unique<Ui::TfrmMain_FRT>()),
      FProgramFolder(aProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : aProgramFolder) {
    ui->setupUi(this);
    // The status bar lies over the bottom of the map, so showing it never resizes the map.
    ui->sbChart->setParent(ui->Chart);
    ui->sbChart->setAutoFillBackground(true);
    connect(ui->Chart, &TMapChartView::SeriesClicked, this, &TfrmMain_FRT::ChartClickSeries);
    connect(ui->Chart, &TMapChartView::Zoomed, this, &TfrmMain_FRT::ChartZoom);
    connect(ui->Chart, &TMapChartView::ZoomUndone, this, &TfrmMain_FRT::ChartUndoZoom);
    connect(ui->Chart, &TMapChartView::Resized, this, &TfrmMain_FRT::ChartResize);
    connect(ui->actFileExit, &QAction::triggered, this, &QWidget::close);
    FormCreate();
}

TfrmMain_FRT::~TfrmMain_FRT() {
    FormDestroy();
}

void TfrmMain_FRT::FormCreate() {
    FFormScaleFactor = ScreenScaleFactor();
    FCanStart = false;
    FFormActivated = false;
    FFormResized = false;
    FfrmSplash = nullptr;
    QString failure;
    {
        TBusyCursorGuard busy;
        try {
            InitialiseState();
            FCanStart = true;
        } catch (const Exception& e) {
            failure = e.Message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (FCanStart) {
            // Extra width goes to the map; the margins around it are measured once the window is laid
            // out for showing (MeasureMapMargins), as hidden widgets keep their unsized state.
            ui->Splitter1->setStretchFactor(0, 0);
            ui->Splitter1->setStretchFactor(1, 1);
            ui->Splitter1->setSizes({253, 536});
            const QRect workArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
            FScreenHeight = workArea.height();
            FScreenWidth = workArea.width();
            move(workArea.left() + (workArea.width() - width()) / 2,
                 workArea.top() + (workArea.height() - height()) / 2);
            QApplication::setApplicationDisplayName(
                LanguageText({QStringLiteral("Application"), QStringLiteral("Title")}, ApplicationName));
            FCaptionBasic = Text("Caption", "Freatica");
            SetCaptionSuffix(QString());
            TranslateForm(this, QString::fromLatin1(ClassName));
            ui->lblTaal->setText(ui->pnlTaal->property("text").toString());
            ui->lblFilterDiepteBovenMMin->setText(Format("%s (≥)", {ui->lblFilterDiepteBovenMMin->text()}));
            ui->lblFilterDiepteOnderMMax->setText(Format("%s (≤)", {ui->lblFilterDiepteOnderMMax->text()}));
        }
    }
    if (!FCanStart) {
        const QString notCanStart = TLanguagesManager::Created()
                                        ? Text("FormCreate.NotCanStart", "could not be started")
                                        : QStringLiteral("could not be started");
        const QString title = QApplication::applicationDisplayName().isEmpty()
                                  ? ApplicationName
                                  : QApplication::applicationDisplayName();
        const QString message = failure.isEmpty()
                                    ? Format("%s %s.", {title, notCanStart})
                                    : Format("%s %s. %s(%s)", {title, notCanStart, "\r\r", failure});
        PlatformServices::Get().MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
}

void TfrmMain_FRT::InitialiseState() {
    FStateQuerying = true;
    UpdateControlsAccess();
    // The version information joins here with the database file layer.
    TLanguagesManager::CreateSingleton(QString::fromLatin1(TLanguagesManager::ApplicationRegistrySubKey),
                                       ProgramFile(QStringLiteral("Freatica_Languages.txt")));
    TFileLock::CreateSingleton();
    FBoundaries.clear();
    FRivers.clear();
    FSchaalstok.clear();
    FMeetlocaties.clear();
    FStofIDUser.clear();
    FBeginJaarMonsters = FEindJaarMonsters = MissingInteger;
    FBeginJaarMonstersUser = FEindJaarMonstersUser = MissingInteger;
    FFilterDiepteBovenMMin = FFilterDiepteOnderMMax = MissingDouble;
    FFilterDiepteBovenMMinUser = FFilterDiepteOnderMMaxUser = MissingDouble;
    FSampleSitesSelectedCount = FSampleSitesTotalCount = MissingInteger;
    FcbxDescriptiveStatisticsIndexOld = FcbxSpatialDistributionIndexOld = FcbxTemporalDistributionIndexOld =
        0;
    FcbxRegistrationIndexOld = FcbxExportIndexOld = 0;

    ui->sbChart->clearMessage();

    TProgressEvents::CreateSingleton();
    FProgressBar = std::make_unique<TQtProgressBar>(ui->pbStofSelectie);
    TProgressEvents::UseProgressBar(FProgressBar.get());
    // The connection commands singleton joins here with the database file layer.
    FDB = nullptr;

    FfrmSplash = new TfrmSplash();
    FfrmSplash->setAttribute(Qt::WA_DeleteOnClose);
    FfrmSplash->show();
    FfrmSplash->repaint();
    QCoreApplication::processEvents();
    UpdateControlsAccess();
}

void TfrmMain_FRT::FormDestroy() {
    FStofIDUser.clear();
    // The per-database singletons and the measurement store go here, before their connection.
    FDB = nullptr;
    FOwnedDB.reset();
    if (FfrmSplash) {
        FfrmSplash->close();
        FfrmSplash = nullptr;
    }
    if (TProgressEvents::Created()) {
        TProgressEvents::UseProgressBar(nullptr);
        TProgressEvents::DestroySingleton();
    }
    FProgressBar.reset();
    TFileLock::DestroySingleton();
    TLanguagesManager::DestroySingleton();
}

void TfrmMain_FRT::showEvent(QShowEvent* aEvent) {
    QMainWindow::showEvent(aEvent);
    if (!FMapMarginsMeasured && FCanStart)
        MeasureMapMargins();
    if (!FFormActivated && !FActivationPending) {
        FActivationPending = true;
        // Activation follows the first paint of the window.
        QTimer::singleShot(0, this, [this] {
            FActivationPending = false;
            FormActivate();
        });
    }
}

void TfrmMain_FRT::MeasureMapMargins() {
    // Showing has laid the window out at its design size; no resize by the user can have come yet.
    const QSize mapSize = ui->pnlMap->size();
    FVerticalMargin = height() - mapSize.height();
    FHorizontalMargin = width() - mapSize.width();
    FHeightWidthRatio = mapSize.width() > 0 ? double(mapSize.height()) / mapSize.width() : 1.0;
    FMapMarginsMeasured = true;
}

void TfrmMain_FRT::FormActivate() {
    if (FFormActivated || !FCanStart)
        return;
    FFormActivated = true;
    repaint();
    if (FfrmSplash) {
        try {
            FfrmSplash->HoldUntilDone();
        } catch (const std::exception& e) {
            ShowException(e);
        }
        FfrmSplash->close();
        FfrmSplash = nullptr;
        repaint();
    }
    QElapsedTimer sinceSplash;
    sinceSplash.start();

    bool failed = false;
    try {
        for (QComboBox* box : {ui->cbxReferentieWaarde, ui->cbxDescriptiveStatistics,
                               ui->cbxSpatialDistribution, ui->cbxTemporalDistribution, ui->cbxExport})
            box->setCurrentIndex(0);
        for (QComboBox* box : {ui->cbxDescriptiveStatistics, ui->cbxSpatialDistribution,
                               ui->cbxTemporalDistribution, ui->cbxExport})
            box->view()->setMinimumWidth(DroppedWidth);
        ui->edtRefentieWaarde->setText(DefaultReferenceValue);
        ui->cbxBeginJaar->clear();
        ui->cbxEindJaar->clear();
        ui->edtFilterDiepteBovenMMin->clear();
        ui->edtFilterDiepteOnderMMax->clear();

        ReadFileSeries(ProgramFile(QString::fromLatin1(NederlandFile)), FBoundaries);
        ReadFileSeries(ProgramFile(QString::fromLatin1(RivierenFile)), FRivers);
        ReadFileSeries(ProgramFile(QString::fromLatin1(SchaalstokFile)), FSchaalstok);

        PositionLegendAndFoot(FFormScaleFactor);
        ui->Chart->FootText()->setText(QStringLiteral("50 km"));
        ResetChart(false);
        OpenDatabase();
        UpdateControlsAccess();
        if (DBConnected())
            FirstActivationWithDatabase();
    } catch (const std::exception& e) {
        failed = true;
        FStateQuerying = false;
        UpdateControlsAccess();
        ShowException(e);
    }
    if (!failed) {
        FStateQuerying = false;
        UpdateControlsAccess();
        qInfo("startup_map_ms: %lld", static_cast<long long>(sinceSplash.elapsed()));
    }
    // The substance chooser opens here once it is part of the program; without a database it does not.
    Q_EMIT FirstActivationDone();
}

void TfrmMain_FRT::FirstActivationWithDatabase() {
    // The measurement store is created on FDB here once it is part of the program.
    FDB->StartTransaction();
    try {
        LoadMeetlocaties(FMeetlocaties);
    } catch (...) {
        FDB->Rollback();
        throw;
    }
    FDB->Rollback();
    if (ui->btnOpenStofKiezer->isEnabled())
        ui->btnOpenStofKiezer->setFocus();
    // The network tree is filled here once the selection panel is part of the program.
    ResetChart(true);
    // The time logged is the time until the well locations are on the screen, not just in the chart.
    ui->Chart->viewport()->repaint();
}

bool TfrmMain_FRT::DBConnected() const {
    return FDB && FDB->Connected();
}

QString TfrmMain_FRT::LastOpenedDatabasePath() const {
    if (AppSettings::Contains(AppSettings::KeyDbPath))
        return AppSettings::ReadString(AppSettings::KeyDbPath);
    const QString demo = ProgramFile(QString::fromLatin1(DemoDatabaseFile));
    return QFileInfo(demo).isFile() ? demo : QString();
}

bool TfrmMain_FRT::OpenDatabase() {
    // Until the connection commands take this over (with the choice window for a first run and the
    // upgrade of older files), the remembered file is opened directly.
    const QString path = LastOpenedDatabasePath();
    if (path.trimmed().isEmpty())
        return false;
    try {
        auto opened = std::make_unique<TDACDatabase>();
        try {
            opened->Connect(dtDBXFirebirdEmbedded, path, path, QString::fromLatin1(DatabaseUser),
                            AppSettings::ReadString(AppSettings::KeyDbPassword,
                                                    QString::fromLatin1(AppSettings::DefaultDbPassword)),
                            false, ProgramFile(QString::fromLatin1(ClientFolder)));
        } catch (Exception& e) {
            e.SetMessage(Format("Could not connect to database file\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = %s, "
                                "ErrorClass = %s)",
                                {path, e.Message(), e.ClassName()}));
            throw;
        }
        // The per-database singletons of the previous file are destroyed here once they exist.
        FDB = nullptr;
        FOwnedDB = std::move(opened);
        FDB = FOwnedDB.get();
        AppSettings::WriteString(AppSettings::KeyDbPath, FDB->DBPath());
        FDB->SetServerBoolTrue(QStringLiteral("Y"));
        FDB->SetServerBoolFalse(QStringLiteral("N"));
        // The record-set definitions, the isomer relations and the cached product groups and
        // substances are created on FDB here once they exist.
        SetCaptionSuffix(Format("%s (Last opened)", {FDB->DBPath()}));
        UpdateControlsAccess();
        return true;
    } catch (const std::exception& e) {
        UpdateControlsAccess();
        if (DBConnected()) {
            const auto* known = dynamic_cast<const Exception*>(&e);
            PlatformServices::Get().MessageDlg(
                Format("Internal error, please report. (%s)",
                       {known ? known->Message() : QString::fromUtf8(e.what())}),
                TMsgDlgType::mtError, mbOK);
        }
        throw;
    }
}

void TfrmMain_FRT::LoadMeetlocaties(TAXY_RD_Points& aMeetlocaties) {
    // The store's wells list (entry 0 of the all-wells selection) takes this query's place once the
    // store is part of the window.
    int32_t putTypeCount = 0;
    TXY_RD_Points locations = QueryMeetlocaties(*FDB, SelectedPutType(), putTypeCount);
    Assert(putTypeCount >= 1, Format("%s.%s : %s", {ClassName, "LoadMeetlocaties",
                                                    "The database has no sampling locations of this type"}));
    aMeetlocaties.push_back(std::move(locations));
}

int32_t TfrmMain_FRT::SelectedPutType() const {
    const int index = ui->cbxTypeMeetlocatie->currentIndex();
    if (index == 0 || index == 1)
        return index;
    RaiseInternalError(QStringLiteral("FCAF01C9-C4C8-44BF-A9E3-6AB686F88F87"));
}

void TfrmMain_FRT::ReadFileSeries(const QString& aFilePath, TAXY_RD_Points& aSeries) {
    TMapLayerReader(QString::fromLatin1(ClassName))
        .ReadFileSeries(aFilePath, aSeries, Text("msgBestandNietGevonden", "File \"%s\" not found."));
}

QString TfrmMain_FRT::ProgramFile(const QString& aFileName) const {
    return QDir(FProgramFolder).filePath(aFileName);
}

void TfrmMain_FRT::ShowException(const std::exception& aException) const {
    const auto* known = dynamic_cast<const Exception*>(&aException);
    PlatformServices::Get().MessageDlg(known ? known->Message() : QString::fromUtf8(aException.what()),
                                       TMsgDlgType::mtError, mbOK);
}

void TfrmMain_FRT::SetCaptionSuffix(const QString& aSuffix) {
    setWindowTitle(aSuffix.isEmpty() ? FCaptionBasic : FCaptionBasic + QStringLiteral(" - ") + aSuffix);
}

void TfrmMain_FRT::UpdateControlsAccess() {
    const bool S = !FStofIDUser.empty();
    const bool B = FStateQuerying;
    const bool C = DBConnected();
    const bool P = ui->cbxTypeMeetlocatie->currentIndex() == 0;
    const TControlAccess selectable = S && !B ? TControlAccess::caEditable : TControlAccess::caReadOnly;
    const TControlAccess selectableForWells =
        S && !B && P ? TControlAccess::caEditable : TControlAccess::caReadOnly;
    // Read-only edits of this window look like editable ones; they only refuse typing.
    const TEditColourCallback editColours = [](TControlAccess aState, QColor& aBackground, QColor& aFont) {
        if (aState == TControlAccess::caReadOnly) {
            aBackground = Qt::white;
            aFont = Qt::black;
        }
    };

    ui->actFileCloseDB->setEnabled(C);
    SetControlAccess(ui->edtStof, TControlAccess::caReadOnly, editColours);
    for (QWidget* control : {static_cast<QWidget*>(ui->cbxBeginJaar), static_cast<QWidget*>(ui->cbxEindJaar),
                             static_cast<QWidget*>(ui->cbxTypeMeetlocatie)})
        SetControlAccess(control, selectable);
    SetControlAccess(ui->edtFilterDiepteBovenMMin, selectableForWells, editColours);
    SetControlAccess(ui->edtFilterDiepteOnderMMax, selectableForWells, editColours);
    SetControlAccess(ui->tvMeetnet, selectable);
    SetControlAccess(ui->btnResetSelections, selectable);
    SetControlAccess(ui->edtRefentieWaarde, selectable, editColours);
    for (QWidget* control : {ui->cbxReferentieWaarde, ui->cbxDescriptiveStatistics,
                             ui->cbxSpatialDistribution, ui->cbxTemporalDistribution, ui->cbxExport})
        SetControlAccess(control, selectable);
    SetControlAccess(ui->cbxRegistration, selectableForWells);
    ui->ActionMainMenuBar1->setEnabled(!B);
    ui->pnlTaal->setEnabled(!B);
}

void TfrmMain_FRT::ResetChart(bool aWithMeetlocaties) {
    TMapChartView* chartView = ui->Chart;
    chartView->RemoveAllSeries();
    QChart& chart = *chartView->chart();
    DrawLineSeries(chart, FBoundaries, QStringLiteral("Nederland"), BoundariesColour, false);
    DrawLineSeries(chart, FRivers, QStringLiteral("Rivieren"), RiversColour, false);
    DrawLineSeries(chart, FSchaalstok, QStringLiteral("Schaalstok"), SchaalstokColour, false);
    if (aWithMeetlocaties)
        DrawPointSeries(chart, FMeetlocaties, MeetlocatieColour, 1, Text("Meetlocatie", "Meetlocaties"),
                        true);
    chartView->FitExtentToSeries();
    PositionLegendAndFoot(FFormScaleFactor);
    ChartUndoZoom();
    UpdateStatusBar();
}

void TfrmMain_FRT::UpdateStatusBar() {
    const TStatusBarState state =
        StatusBarState(FSampleSitesSelectedCount, FSampleSitesTotalCount,
                       LanguageText({ClassName, QStringLiteral("sbChart"), QStringLiteral("message")},
                                    QStringLiteral("%d of %d wells selected")),
                       LanguageText({ClassName, QStringLiteral("sbChart"), QStringLiteral("error")},
                                    QStringLiteral("Number of selected wells unknown (%d of %d)")));
    QStatusBar* bar = ui->sbChart;
    if (!state.Visible) {
        bar->clearMessage();
        bar->hide();
        return;
    }
    bar->showMessage(state.Text);
    bar->setGeometry(0, ui->Chart->height() - bar->sizeHint().height(), ui->Chart->width(),
                     bar->sizeHint().height());
    bar->show();
}

void TfrmMain_FRT::PositionLegendAndFoot(double aScale) {
    const double chartHeight = ui->Chart->chart()->size().height();
    ui->Chart->SetLegendPosition(
        QPointF(RoundHalfEven(4 * aScale), chartHeight - RoundHalfEven(90 * aScale)));
    ui->Chart->SetFootPosition(
        QPointF(RoundHalfEven(440 * aScale), chartHeight - RoundHalfEven(60 * aScale)));
}

void TfrmMain_FRT::ChartClickSeries(QAbstractSeries* aSeries, const QPointF& aPoint) {
    // While a selection loads, a click would open a window in the middle of it.
    if (FStateQuerying || !aSeries || SeriesTag(*aSeries) != 1)
        return;
    const int32_t x = RoundHalfEven(aPoint.x());
    const int32_t y = RoundHalfEven(aPoint.y());
    Q_EMIT MeetlocatieClicked(x, y);
    if (!DBConnected())
        return;
    try {
        ShowPutInfo(x, y, FDB);
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TfrmMain_FRT::ChartZoom() {
    ui->Chart->FootText()->setVisible(!ui->Chart->IsZoomed() && !FFormResized);
}

void TfrmMain_FRT::ChartUndoZoom() {
    ui->Chart->FootText()->setVisible(!ui->Chart->IsZoomed() && !FFormResized);
}

void TfrmMain_FRT::ChartResize() {
    QStatusBar* bar = ui->sbChart;
    const int barHeight = bar->sizeHint().height();
    bar->setGeometry(0, ui->Chart->height() - barHeight, ui->Chart->width(), barHeight);
    // The label belongs to the scale bar at the map's first scale only.
    if (FFormActivated)
        ui->Chart->FootText()->setVisible(false);
}

void TfrmMain_FRT::changeEvent(QEvent* aEvent) {
    QMainWindow::changeEvent(aEvent);
    if (aEvent->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && FCanStart)
        QTimer::singleShot(0, this, &TfrmMain_FRT::HandleMaximised);
}

void TfrmMain_FRT::HandleMaximised() {
    if (!(windowState() & Qt::WindowMaximized))
        return;
    // Filling the work area would stretch the map; the window takes the largest size that keeps the
    // map's proportions instead, centred on the work area.
    const QRect workArea =
        screen() ? screen()->availableGeometry() : QRect(0, 0, FScreenWidth, FScreenHeight);
    const QMargins frame =
        frameGeometry().size() == size()
            ? QMargins()
            : QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(),
                       frameGeometry().bottom() - geometry().bottom());
    const QRect client = workArea.marginsRemoved(frame);
    int32_t newWidth = client.width();
    int32_t newHeight = client.height();
    const int32_t desiredHeight =
        RoundHalfEven((newWidth - FHorizontalMargin) * FHeightWidthRatio) + FVerticalMargin;
    QRect target;
    if (newHeight < desiredHeight) {
        newWidth = RoundHalfEven((newHeight - FVerticalMargin) / FHeightWidthRatio) + FHorizontalMargin;
        target = QRect(client.left() + (client.width() - newWidth) / 2, client.top(), newWidth, newHeight);
    } else {
        newHeight = desiredHeight;
        target = QRect(client.left(), client.top() + (client.height() - newHeight) / 2, newWidth, newHeight);
    }
    FAdjustingSize = true;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(target);
    FAdjustingSize = false;
    FFormResized = true;
    ui->Chart->SetLegendPosition(
        QPointF(ui->Chart->LegendPosition().x(), ui->Chart->chart()->size().height() - 90));
    ui->Chart->FootText()->setVisible(false);
}

void TfrmMain_FRT::resizeEvent(QResizeEvent* aEvent) {
    QMainWindow::resizeEvent(aEvent);
    if (FFormActivated && !FAdjustingSize &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && aEvent->oldSize().isValid())
        ConstrainUserResize(aEvent->oldSize(), aEvent->size());
    const double factor = ScreenScaleFactor();
    if (FFormActivated && factor != FFormScaleFactor) {
        // The window moved to a screen with another pixel density.
        PositionLegendAndFoot(factor);
        FFormScaleFactor = factor;
    }
}

void TfrmMain_FRT::ConstrainUserResize(const QSize& aOldSize, const QSize& aNewSize) {
    // Qt reports the new size only after the fact, so the drag is read from which side changed: a
    // change of width sets the height, a change of height alone sets the width.
    QSize corrected = aNewSize;
    if (aNewSize.width() != aOldSize.width())
        corrected.setHeight(RoundHalfEven((aNewSize.width() - FHorizontalMargin) * FHeightWidthRatio) +
                            FVerticalMargin);
    else if (aNewSize.height() != aOldSize.height())
        corrected.setWidth(RoundHalfEven((aNewSize.height() - FVerticalMargin) / FHeightWidthRatio) +
                           FHorizontalMargin);
    else
        return;
    FFormResized = true;
    if (corrected != aNewSize) {
        FAdjustingSize = true;
        resize(corrected);
        FAdjustingSize = false;
    }
    ui->Chart->SetLegendPosition(
        QPointF(ui->Chart->LegendPosition().x(), ui->Chart->chart()->size().height() - 90));
}

double TfrmMain_FRT::ScreenScaleFactor() const {
    // Qt already measures in device-independent pixels; what remains is the screen's text size.
    const QScreen* current = screen();
    return current ? current->logicalDotsPerInch() / 96.0 : 1.0;
}

void TfrmMain_FRT::BringToFront() {
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMain_FRT::closeEvent(QCloseEvent* aEvent) {
    FFormActivated = false;
    QMainWindow::closeEvent(aEvent);
}
