/*
 * Runs the main window as a view: widget events pass through Guarded to the presenter or the
 * connection presenter, which call back into the window to fill controls, plot the selection or
 * redraw the map. The constructor wires the widgets and prepares the state; the first showEvent
 * queues FormActivate, which waits for the splash, reads the map layers, opens a database and
 * calls KiesStof. FCanStart, FFormActivated and the presenter's querying state decide which events
 * count in between. A close during running work is refused, remembered and repeated by BusyEnded.
 */
#include "TfrmMain_FRT.h"

#include "ui_TfrmMain_FRT.h"

#include "AnalysisMenu.h"
#include "DesignSizes.h"
#include "Exception.h"
#include "Format.h"
#include "FormsTranslation.h"
#include "FreaticaPictures.h"
#include "LanguageChange.h"
#include "MainActions.h"
#include "MainHelpMenu.h"
#include "MainMap.h"
#include "MainRunServices.h"
#include "MainSelectionPanel.h"
#include "MainWindowResizer.h"
#include "MainWindowSizing.h"
#include "MapChartRoutines.h"
#include "MapSelection.h"
#include "NoMeasurementsNote.h"
#include "PlatformServices.h"
#include "TLanguagesManager.h"
#include "TMapChartView.h"
#include "TMeetWaardenCached.h"
#include "TfrmPutInfo.h"
#include "TfrmServerConnect.h"
#include "TfrmSplash.h"
#include "UiTexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QCloseEvent>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTimer>

namespace {

const QString ApplicationName = QStringLiteral("Freatica");

// Looks the key up under this window's class name. The default is read as UTF-8 and the key as
// Latin-1, so only the default may hold other characters.
QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

} // namespace

TfrmMain_FRT::TfrmMain_FRT(const QString& aProgramFolder, QWidget* aParent)
    : QMainWindow(aParent), ui(std::make_unique<Ui::TfrmMain_FRT>()),
      FProgramFolder(aProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : aProgramFolder) {
    // The order matters: the connection presenter takes a reference to this presenter, and further
    // down the panel and the map take widgets that exist only after setupUi.
    FPresenter = std::make_unique<TMainPresenter>(static_cast<TMainView&>(*this));
    FPresenter->SetActionFinder(&FindMainAction);
    FConnection = std::make_unique<TMainConnectionPresenter>(static_cast<TMainConnectionView&>(*this),
                                                             *FPresenter, FProgramFolder);
    FStofKiezerRunner = [this](TDACDatabase* aDB, std::optional<int64_t> aCurrent, int64_t& aChosen) {
        return RunStofKiezerDialog(this, aDB, aCurrent, aChosen);
    };
    // resizeEvent uses the resizer without a test for null, so it has to exist before a resize can
    // arrive.
    FResizer = std::make_unique<TMainWindowResizer>(*this);
    ui->setupUi(this);
    FPanel = std::make_unique<TMainSelectionPanel>(*ui);
    FMap = std::make_unique<TMainMap>(*ui->Chart, *ui->sbChart);
    // The status bar lies over the bottom of the map, so showing it never resizes the map.
    ui->sbChart->setParent(ui->Chart);
    // A child widget is transparent by default; without its own background the map would show
    // through the text.
    ui->sbChart->setAutoFillBackground(true);
    connect(ui->Chart, &TMapChartView::SeriesClicked, this, &TfrmMain_FRT::ChartClickSeries);
    connect(ui->Chart, &TMapChartView::Zoomed, this, &TfrmMain_FRT::ChartZoom);
    connect(ui->Chart, &TMapChartView::ZoomUndone, this, &TfrmMain_FRT::ChartUndoZoom);
    connect(ui->Chart, &TMapChartView::Resized, this, &TfrmMain_FRT::ChartResize);
    connect(ui->actFileExit, &QAction::triggered, this, &QWidget::close);
    ConnectHandlers();
    InstallAnalysisMenu(*this, ui->mnuAnalysis, [this](const TMainAction& aAction) {
        Guarded([&] { FPresenter->RunMenuAction(aAction); });
    });
    // Last, because it uses the panel, the map, the resizer and both presenters made above.
    FormCreate();
}

// The work is done in the body, while the members FormDestroy calls are still alive.
TfrmMain_FRT::~TfrmMain_FRT() {
    FormDestroy();
}

void TfrmMain_FRT::ConnectHandlers() {
    // These widgets have no signal for what is needed: a line edit and a panel report no click,
    // and the tree's mouse presses arrive at its viewport. eventFilter turns the events into
    // handler calls.
    ui->edtStof->installEventFilter(this);
    ui->edtFilterDiepteBovenMMin->installEventFilter(this);
    ui->edtFilterDiepteOnderMMax->installEventFilter(this);
    ui->tvMeetnet->viewport()->installEventFilter(this);
    ui->pnlTaal->installEventFilter(this);
    ui->tvMeetnet->setIconSize(QSize(13, 13));
    connect(ui->btnOpenStofKiezer, &QPushButton::clicked, this, &TfrmMain_FRT::btnOpenStofKiezerClick);
    connect(ui->cbxBeginJaar, &QComboBox::currentIndexChanged, this, &TfrmMain_FRT::cbxBeginJaarChange);
    connect(ui->cbxEindJaar, &QComboBox::currentIndexChanged, this, &TfrmMain_FRT::cbxEindJaarChange);
    connect(ui->cbxTypeMeetlocatie, &QComboBox::currentIndexChanged, this,
            &TfrmMain_FRT::cbxTypeMeetlocatieChange);
    connect(ui->edtFilterDiepteBovenMMin, &QLineEdit::textChanged, this,
            &TfrmMain_FRT::edtFilterDiepteBovenMMinChange);
    connect(ui->edtFilterDiepteOnderMMax, &QLineEdit::textChanged, this,
            &TfrmMain_FRT::edtFilterDiepteOnderMMaxChange);
    connect(ui->btnResetSelections, &QPushButton::clicked, this, &TfrmMain_FRT::btnResetSelectionsClick);
    for (TActionBox box : AllActionBoxes) {
        QComboBox* combo = ActionBox(box);
        // A choice made with the keyboard acts at once, one made in the dropped-down list when it closes.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, box] { ActionBoxChange(box); });
        connect(combo, &QComboBox::activated, this, [this, box, combo] {
            // With the list closed the choice is left to ActionBoxChange, so an action is not
            // started from here as well.
            if (!combo->view()->isVisible())
                return;
            // The zero timer lets this signal return first; ActionBoxCloseUp then runs from the
            // event loop and reads the box's index at that moment.
            QTimer::singleShot(0, this, [this, box] { ActionBoxCloseUp(box); });
        });
    }
    connect(ui->cbxLandUseCoupling, &QComboBox::currentIndexChanged, this,
            &TfrmMain_FRT::cbxLandUseCouplingChange);
    connect(ui->actFileOpenDB, &QAction::triggered, this, &TfrmMain_FRT::actFileOpenDBExecute);
    connect(ui->actFileCloseDB, &QAction::triggered, this, &TfrmMain_FRT::actFileCloseDBExecute);
    connect(ui->actFileConnectServer, &QAction::triggered, this, &TfrmMain_FRT::actFileConnectServerExecute);
    connect(ui->actManual, &QAction::triggered, this, &TfrmMain_FRT::actManualExecute);
    connect(ui->actWebsite, &QAction::triggered, this, &TfrmMain_FRT::actWebsiteExecute);
    connect(ui->actStoffenlijst, &QAction::triggered, this, &TfrmMain_FRT::actStoffenlijstExecute);
    connect(ui->actDisclaimer, &QAction::triggered, this, &TfrmMain_FRT::actDisclaimerExecute);
    connect(ui->actAbout, &QAction::triggered, this, &TfrmMain_FRT::actAboutExecute);
}

// Every handler that may throw needs this wrapper or its own catch, because Qt does not support
// exceptions that pass through its event loop. What does not derive from std::exception still gets
// through.
void TfrmMain_FRT::Guarded(const std::function<void()>& aHandler) {
    try {
        aHandler();
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

// Called from the constructor, so a failure is not thrown on but kept as text and shown at the
// end. FCanStart then stays false, which makes showEvent and FormActivate skip the start and lets
// closeEvent close the window at once.
void TfrmMain_FRT::FormCreate() {
    FFormScaleFactor = FResizer->ScreenScaleFactor();
    FCanStart = false;
    FFormActivated = false;
    FFormResized = false;
    FfrmSplash = nullptr;
    QString failure;
    {
        // Limited to this block, so the busy cursor is gone before the failure message below waits
        // for an answer.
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
            resize(DesignSize(this, size()));
            // Sets the first division of the width; the stretch factors above only share out later
            // changes.
            ui->Splitter1->setSizes({DesignPixels(this, 253), DesignPixels(this, 536)});
            FResizer->CentreOnScreen();
            // The application title is the application's name: a display name would be appended to
            // every window caption a second time.
            QApplication::setApplicationName(
                LanguageText({QStringLiteral("Application"), QStringLiteral("Title")}, ApplicationName));
            FCaptionBasic = Text("Caption", "Freatica");
            // Uses FCaptionBasic, which must therefore be filled first. The empty suffix gives the
            // bare caption.
            SetCaptionSuffix(QString());
            ApplyTranslatedTexts();
            ShowLanguageFlag();
        }
    }
    if (!FCanStart)
        PlatformServices::Get().MessageDlg(StartFailureMessage(ApplicationName, failure),
                                           TMsgDlgType::mtError, mbOK);
}

// The window's texts in the current language, with the additions the translation leaves out.
void TfrmMain_FRT::ApplyTranslatedTexts() {
    // Has to come first, since the lines below read translated texts and add to them. A label
    // "Depth" ends as "Depth (≥)".
    TranslateForm(this, QString::fromLatin1(ClassName));
    ui->lblTaal->setText(ui->pnlTaal->property("text").toString());
    ui->lblFilterDiepteBovenMMin->setText(Format("%s (≥)", {ui->lblFilterDiepteBovenMMin->text()}));
    ui->lblFilterDiepteOnderMMax->setText(Format("%s (≤)", {ui->lblFilterDiepteOnderMMax->text()}));
    // The translation keeps the design text of plain buttons; this one carries a word.
    ui->btnResetSelections->setText(Text("btnResetSelections", "Reset"));
    ui->imgTaal->setToolTip(Text("imgTaal.Hint", ""));
    FillActionBoxStates();
}

void TfrmMain_FRT::InitialiseState() {
    // Stays set from here until the guard in FormActivate clears it, so clicks on the map's points
    // are ignored during the whole start.
    FPresenter->SetStateQuerying(true);
    FRunServices.Begin(QDir(FProgramFolder).filePath(QStringLiteral("Freatica_Languages.txt")),
                       *ui->pbStofSelectie);
    LoadToolkitTranslations();
    FMap->ClearLayers();
    // MissingInteger stands for counts that are not known, as opposed to a count of 0.
    FSampleSitesSelectedCount = FSampleSitesTotalCount = MissingInteger;
    ui->sbChart->clearMessage();
    FConnection->Start();

    FfrmSplash = new TfrmSplash();
    // The splash deletes itself when closed, so the pointer may not be used after CloseSplash.
    FfrmSplash->setAttribute(Qt::WA_DeleteOnClose);
    FfrmSplash->show();
    // The constructor is still running and the event loop has not come round, so the splash is
    // painted and its events handled by hand.
    FfrmSplash->repaint();
    QCoreApplication::processEvents();
    FPresenter->UpdateControlsAccess();
}

void TfrmMain_FRT::FormDestroy() {
    FConnection->Finish();
    // Covers a window that is destroyed before FormActivate got to close the splash.
    CloseSplash();
    FRunServices.End();
}

// May be called again: the pointer is emptied after the first close, and a second call then does
// nothing.
void TfrmMain_FRT::CloseSplash() {
    if (FfrmSplash)
        FfrmSplash->close();
    FfrmSplash = nullptr;
}

void TfrmMain_FRT::showEvent(QShowEvent* aEvent) {
    QMainWindow::showEvent(aEvent);
    // The margins can be measured only once the layout has given pnlMap its real size, and one
    // measurement is enough.
    if (!FResizer->MarginsMeasured() && FCanStart)
        FResizer->MeasureMapMargins(ui->pnlMap->size());
    // FActivationPending keeps a second show, arriving before the timer fires, from queueing
    // another activation. closeEvent clears FFormActivated, so a window shown again after closing
    // is activated anew.
    if (!FFormActivated && !FActivationPending) {
        FActivationPending = true;
        // Activation follows the first paint of the window.
        QTimer::singleShot(0, this, [this] {
            FActivationPending = false;
            FormActivate();
        });
    }
}

void TfrmMain_FRT::FormActivate() {
    if (FFormActivated || !FCanStart)
        return;
    // Set before the work starts, because events are handled during the splash and would otherwise
    // find the window not yet activated.
    FFormActivated = true;
    repaint();
    if (FfrmSplash) {
        // Events keep running meanwhile, so both windows paint.
        Guarded([this] { FfrmSplash->HoldUntilDone(); });
        CloseSplash();
        repaint();
    }
    // Started after the splash has gone, so the logged time leaves out how long it was held.
    QElapsedTimer sinceSplash;
    sinceSplash.start();

    bool failed = false;
    try {
        // However the start ends, the window is no longer busy afterwards.
        const auto notBusy = qScopeGuard([this] { FPresenter->SetStateQuerying(false); });
        try {
            FPanel->ResetForStart();

            FMap->ReadLayers(FProgramFolder);
            // The scale bar's text stands beside the bar at whatever size the window opens.
            ui->Chart->AnchorFootTo(PolylinesExtent(FMap->Schaalstok()));
            PositionLegendAndFoot(FFormScaleFactor);
            ui->Chart->FootText()->setText(QStringLiteral("50 km"));
            // Draws the map without well locations, so there is a map even if no database opens.
            ResetChart(false);
            if (!FStartDatabaseFile.isEmpty()) {
                // Guards itself: an error with this file is shown there and does not count as a
                // failed start, while one thrown by OpenLastOpened below does.
                OpenDatabaseFile(FStartDatabaseFile);
            } else {
                FConnection->OpenLastOpened();
                // The time logged is the time until the well locations are on the screen, not just in
                // the chart.
                if (DBConnected())
                    ui->Chart->viewport()->repaint();
            }
        } catch (...) {
            // Only notes the failure; the rethrow hands the exception to the outer handler, which
            // shows it.
            failed = true;
            throw;
        }
    } catch (const std::exception& e) {
        ShowException(e);
    }
    if (!failed)
        qInfo("startup_map_ms: %lld", static_cast<long long>(sinceSplash.elapsed()));
    // A close asked for during the start goes first.
    if (!failed && !FCloseRequested)
        Guarded([this] { FPresenter->KiesStof(); });
    // Emitted after a failed start too, and not before KiesStof has returned.
    Q_EMIT FirstActivationDone();
}

bool TfrmMain_FRT::DBConnected() const {
    return FConnection->DBConnected();
}

TDACDatabase* TfrmMain_FRT::DB() const {
    return FConnection->DB();
}

const TAXY_RD_Points& TfrmMain_FRT::Meetlocaties() const {
    return FConnection->Meetlocaties();
}

bool TfrmMain_FRT::OpenDatabase(TDBConnectionMode aMode) {
    return FConnection->OpenDatabase(aMode);
}

void TfrmMain_FRT::ShowException(const std::exception& aException) const {
    // The program's own exceptions carry their text as a QString; from others what() is read as
    // UTF-8.
    const auto* known = dynamic_cast<const Exception*>(&aException);
    PlatformServices::Get().MessageDlg(known ? known->Message() : QString::fromUtf8(aException.what()),
                                       TMsgDlgType::mtError, mbOK);
}

void TfrmMain_FRT::SetCaptionSuffix(const QString& aSuffix) {
    // With the basic caption "Freatica" and the suffix "test" the title reads "Freatica - test".
    setWindowTitle(aSuffix.isEmpty() ? FCaptionBasic : FCaptionBasic + QStringLiteral(" - ") + aSuffix);
}

void TfrmMain_FRT::UpdateControlsAccess() {
    FPresenter->UpdateControlsAccess();
}

void TfrmMain_FRT::ApplyControlStates(const TMainControlStates& aStates) {
    FPanel->ApplyControlStates(aStates);
    // Any state of the selection other than caEditable disables the whole analysis menu.
    for (QAction* action : ui->mnuAnalysis->actions())
        action->setEnabled(aStates.Selection == TControlAccess::caEditable);
}

// ---- the view side of the selection panel

void TfrmMain_FRT::SetStofEdit(const QString& aText) {
    FPanel->SetStofEdit(aText);
}

QString TfrmMain_FRT::StofEditText() const {
    return ui->edtStof->text();
}

void TfrmMain_FRT::FillJaarBox(TJaarBox aBox, const QStringList& aItems, int aCurrentIndex,
                               int aVisibleLines) {
    FPanel->FillJaarBox(aBox, aItems, aCurrentIndex, aVisibleLines);
}

// A text that differs reaches the presenter through textChanged and the change handler; the direct
// call serves the case in which that signal does not come.
void TfrmMain_FRT::SetFilterDiepteText(TDepthEdit aEdit, const QString& aText) {
    // Qt reports no change for the same text; the handling runs all the same.
    if (!FPanel->SetFilterDiepteText(aEdit, aText))
        FPresenter->FilterDiepteChange(aEdit, aText);
}

QString TfrmMain_FRT::FilterDiepteText(TDepthEdit aEdit) const {
    return FPanel->DepthEdit(aEdit)->text();
}

void TfrmMain_FRT::SetFilterDiepteError(TDepthEdit aEdit, bool aError) {
    FPanel->SetFilterDiepteError(aEdit, aError);
}

int TfrmMain_FRT::TypeMeetlocatieIndex() const {
    return ui->cbxTypeMeetlocatie->currentIndex();
}

void TfrmMain_FRT::SetTypeMeetlocatieIndex(int aIndex) {
    FPanel->SetTypeMeetlocatieIndex(aIndex);
}

void TfrmMain_FRT::ShowMeetnetTree(const TMeetnetTree& aTree, bool aRebuild) {
    FPanel->ShowMeetnetTree(aTree, aRebuild);
}

void TfrmMain_FRT::PlotSelection() {
    TMeetWaardenCached* store = FPresenter->MeetWaardenCached();
    // Without a store or a current selection nothing is plotted, and the status bar gets unknown
    // counts instead of the previous ones.
    if (store && store->SelectionIndex() >= 0) {
        // The leading :: picks the free function; the member of the same name would hide it.
        const TSampleSitesCounts counts = ::PlotSelection(
            *ui->Chart->chart(), *store,
            {ui->edtStof->text(), Text("PUTUNSELECTED", "Not selected"), Text("PUTSELECTED", "Selected")});
        FSampleSitesSelectedCount = counts.Selected;
        FSampleSitesTotalCount = counts.Total;
    } else {
        FSampleSitesSelectedCount = FSampleSitesTotalCount = MissingInteger;
    }
    UpdateStatusBar();
}

void TfrmMain_FRT::Repaint() {
    repaint();
}

// Without a runner the answer is false and aChosenID keeps its value.
bool TfrmMain_FRT::RunStofKiezer(std::optional<int64_t> aCurrentID, int64_t& aChosenID) {
    return FStofKiezerRunner && FStofKiezerRunner(DB(), aCurrentID, aChosenID);
}

// ---- handlers of the selection panel

bool TfrmMain_FRT::eventFilter(QObject* aWatched, QEvent* aEvent) {
    // Except for a press on a check picture, the events are only observed here and still reach
    // their widget.
    if (aWatched == ui->edtStof && aEvent->type() == QEvent::MouseButtonRelease) {
        edtStofClick();
    } else if ((aWatched == ui->edtFilterDiepteBovenMMin || aWatched == ui->edtFilterDiepteOnderMMax) &&
               aEvent->type() == QEvent::FocusOut) {
        if (aWatched == ui->edtFilterDiepteBovenMMin)
            edtFilterDiepteBovenMMinExit();
        else
            edtFilterDiepteOnderMMaxExit();
    } else if (aWatched == ui->tvMeetnet->viewport() && aEvent->type() == QEvent::MouseButtonPress) {
        const QPoint position = static_cast<QMouseEvent*>(aEvent)->position().toPoint();
        // Null when the press is beside a check picture; the tree then handles it as usual. On a
        // picture, returning true keeps the press from the tree.
        if (QTreeWidgetItem* item = FPanel->CheckPictureItemAt(position)) {
            tvMeetnetClick(item);
            return true;
        }
    } else if (aWatched == ui->pnlTaal && aEvent->type() == QEvent::MouseButtonRelease) {
        // An event filter runs before a disabled widget discards its mouse events, so the state
        // has to be tested here.
        if (ui->pnlTaal->isEnabled())
            pnlTaalClick();
    }
    return QMainWindow::eventFilter(aWatched, aEvent);
}

void TfrmMain_FRT::edtStofClick() {
    Guarded([this] { FPresenter->edtStofClick(); });
}

void TfrmMain_FRT::btnOpenStofKiezerClick() {
    Guarded([this] { FPresenter->btnOpenStofKiezerClick(); });
}

void TfrmMain_FRT::cbxBeginJaarChange() {
    Guarded([this] { FPresenter->cbxBeginJaarChange(ui->cbxBeginJaar->currentText()); });
}

void TfrmMain_FRT::cbxEindJaarChange() {
    Guarded([this] { FPresenter->cbxEindJaarChange(ui->cbxEindJaar->currentText()); });
}

void TfrmMain_FRT::cbxTypeMeetlocatieChange() {
    Guarded([this] { FPresenter->cbxTypeMeetlocatieChange(); });
}

void TfrmMain_FRT::edtFilterDiepteBovenMMinChange() {
    Guarded([this] {
        FPresenter->FilterDiepteChange(TDepthEdit::deBovenMMin, ui->edtFilterDiepteBovenMMin->text());
    });
}

void TfrmMain_FRT::edtFilterDiepteBovenMMinExit() {
    Guarded([this] { FPresenter->FilterDiepteExit(TDepthEdit::deBovenMMin); });
}

void TfrmMain_FRT::edtFilterDiepteOnderMMaxChange() {
    Guarded([this] {
        FPresenter->FilterDiepteChange(TDepthEdit::deOnderMMax, ui->edtFilterDiepteOnderMMax->text());
    });
}

void TfrmMain_FRT::edtFilterDiepteOnderMMaxExit() {
    Guarded([this] { FPresenter->FilterDiepteExit(TDepthEdit::deOnderMMax); });
}

void TfrmMain_FRT::tvMeetnetClick(QTreeWidgetItem* aItem) {
    // The item's user data holds the number by which the presenter knows the node.
    Guarded([this, aItem] { FPresenter->tvMeetnetClick(aItem->data(0, Qt::UserRole).toInt()); });
}

void TfrmMain_FRT::btnResetSelectionsClick() {
    Guarded([this] { FPresenter->btnResetSelectionsClick(); });
}

// ---- commands

QComboBox* TfrmMain_FRT::ActionBox(TActionBox aBox) const {
    return FPanel->ActionBox(aBox);
}

// Items without an action cannot be chosen.
void TfrmMain_FRT::FillActionBoxStates() {
    FPanel->FillActionBoxStates(
        [this](TActionBox aBox, int aRow) { return FPresenter->ActionExists(aBox, aRow); });
}

void TfrmMain_FRT::ActionBoxChange(TActionBox aBox) {
    QComboBox* box = ActionBox(aBox);
    Guarded([this, aBox, box] {
        // The visible list tells the presenter that the user is still choosing; the final choice
        // then follows through ActionBoxCloseUp.
        FPresenter->ActionBoxChange(aBox, box->currentIndex(), box->view()->isVisible());
    });
}

void TfrmMain_FRT::ActionBoxCloseUp(TActionBox aBox) {
    QComboBox* box = ActionBox(aBox);
    Guarded([this, aBox, box] { FPresenter->ActionBoxCloseUp(aBox, box->currentIndex()); });
}

QString TfrmMain_FRT::ReferentieWaardeText() const {
    return ui->edtRefentieWaarde->text();
}

QString TfrmMain_FRT::ReferentieNaam() const {
    return ui->cbxReferentieWaarde->currentText();
}

void TfrmMain_FRT::FocusReferentieWaarde() {
    ui->edtRefentieWaarde->setFocus();
}

QString TfrmMain_FRT::ActionItemText(TActionBox aBox, int aIndex) const {
    return ActionBox(aBox)->itemText(aIndex);
}

void TfrmMain_FRT::ResetActionBox(TActionBox aBox) {
    FPanel->ResetActionBox(aBox);
}

void TfrmMain_FRT::FocusChart() {
    ui->Chart->setFocus();
}

// The caller must have set Box and ItemIndex, which the last line reads. The map data is handed
// over as pointers, so aArgs may not be used after this window is gone.
void TfrmMain_FRT::CompleteActionArgs(TMainActionArgs& aArgs) {
    aArgs.Parent = this;
    aArgs.Boundaries = &FMap->Boundaries();
    aArgs.Rivers = &FMap->Rivers();
    aArgs.Schaalstok = &FMap->Schaalstok();
    // The report's name is the English item text, whatever language is shown.
    aArgs.ItemTextUK = FPanel->EnglishItemText(aArgs.Box, aArgs.ItemIndex);
}

// Completes a close that closeEvent refused. The timer lets the finished work return to the event
// loop before the window closes.
void TfrmMain_FRT::BusyEnded() {
    if (FCloseRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmMain_FRT::cbxLandUseCouplingChange() {
    // Puts the box back on its first row after any choice; the blocker keeps that reset from
    // calling this handler again.
    const QSignalBlocker blocker(ui->cbxLandUseCoupling);
    ui->cbxLandUseCoupling->setCurrentIndex(0);
}

void TfrmMain_FRT::ShowLanguageFlag() {
    // The picture number is the reverse of the language index: index 0 gives picture 1, another
    // index gives picture 0. Without a languages manager the first language is assumed.
    const bool first =
        !TLanguagesManager::Created() || TLanguagesManager::GetSingleton().LanguageIndex() == 0;
    ui->imgTaal->setPixmap(FlagPicture(first ? 1 : 0));
}

void TfrmMain_FRT::pnlTaalClick() {
    Guarded([this] {
        TLanguagesManager& languages = TLanguagesManager::GetSingleton();
        const QStringList names = languages.GetLanguages();
        // The switch below knows only this pair: from the second language it goes to the first,
        // and from the first to names.at(1), which needs a second entry.
        Assert(names.size() == 2,
               Format("%s.%s : %s", {ClassName, "pnlTaalClick", "Two languages expected"}));
        const bool toFirst = languages.CurLanguage() != names.first();
        const QString language = toFirst ? names.first() : names.at(1);
        // The criteria texts the analysis windows show are made in the new language before those
        // windows follow; every open window follows at once, the toolkit's dialogs and buttons too.
        languages.SetLanguage(language);
        FPresenter->LanguageChanged();
        SwitchLanguage(language);
        ui->imgTaal->setPixmap(FlagPicture(toFirst ? 1 : 0));
        // Read again because the caption is itself a translated text.
        FCaptionBasic = Text("Caption", "Freatica");
        SetCaptionSuffix(QString());
        ApplyTranslatedTexts();
        ResetChart(true);
        // The names given to the plotted selection are language texts, so it is plotted again,
        // after ResetChart has redrawn the map beneath it.
        PlotSelection();
        FPanel->ResetActionCombos();
    });
}

void TfrmMain_FRT::actManualExecute() {
    Guarded([this] { OpenManualPage(FProgramFolder); });
}

void TfrmMain_FRT::actWebsiteExecute() {
    Guarded([this] { OpenWebsitePage(FProgramFolder); });
}

void TfrmMain_FRT::actStoffenlijstExecute() {
    Guarded([this] { OpenStoffenlijst(FProgramFolder); });
}

void TfrmMain_FRT::actDisclaimerExecute() {
    Guarded([this] { ShowDisclaimer(FProgramFolder); });
}

void TfrmMain_FRT::actAboutExecute() {
    Guarded([this] { ShowAbout(DB()); });
}

void TfrmMain_FRT::actFileOpenDBExecute() {
    Guarded([this] { FConnection->OpenOther(); });
}

void TfrmMain_FRT::actFileConnectServerExecute() {
    Guarded([this] { FConnection->ConnectToServer(); });
}

bool TfrmMain_FRT::AskServerLogin(std::optional<TServerEntry>& aEntry, QString& aPassword) {
    return TfrmServerConnect::Ask(this, aEntry, aPassword);
}

void TfrmMain_FRT::actFileCloseDBExecute() {
    Guarded([this] { FConnection->Close(); });
}

void TfrmMain_FRT::ShowDatabaseClosed() {
    // Cleared before ResetChart, which ends by writing these counts to the status bar.
    FSampleSitesSelectedCount = FSampleSitesTotalCount = MissingInteger;
    ResetChart(false);
}

void TfrmMain_FRT::ShowDatabaseOpened() {
    if (ui->btnOpenStofKiezer->isEnabled())
        ui->btnOpenStofKiezer->setFocus();
    ResetChart(true);
}

void TfrmMain_FRT::ResetChart(bool aWithMeetlocaties) {
    // A null pointer asks for the map alone, without well locations.
    FMap->Draw(aWithMeetlocaties ? &Meetlocaties() : nullptr);
    UpdateNoMeasurementsNote(ui->Chart, aWithMeetlocaties && DBConnected());
    PositionLegendAndFoot(FFormScaleFactor);
    // Called for its effect on the foot text, whose visibility depends on the zoom.
    ChartUndoZoom();
    UpdateStatusBar();
}

void TfrmMain_FRT::UpdateStatusBar() {
    FMap->ShowCounts(FSampleSitesSelectedCount, FSampleSitesTotalCount);
}

void TfrmMain_FRT::PositionLegendAndFoot(double aScale) {
    FMap->PositionLegendAndFoot(aScale);
}

void TfrmMain_FRT::ChartClickSeries(QAbstractSeries* aSeries, const QPointF& aPoint) {
    // While a selection loads, a click would open a window in the middle of it.
    if (FPresenter->StateQuerying() || !aSeries || SeriesTag(*aSeries) != 1)
        return;
    // The signal and ShowPutInfo take whole coordinates, so the chart's fractional ones are
    // rounded once for both.
    const int32_t x = RoundHalfEven(aPoint.x());
    const int32_t y = RoundHalfEven(aPoint.y());
    // Emitted without a database too; only the information window needs a connection.
    Q_EMIT MeetlocatieClicked(x, y);
    if (!DBConnected())
        return;
    try {
        ShowPutInfo(x, y, DB());
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TfrmMain_FRT::ChartZoom() {
    // Once a user's resize or maximising has set FFormResized, the text stays hidden here even
    // when the map is not zoomed, because its distance would no longer fit the bar.
    ui->Chart->FootText()->setVisible(!ui->Chart->IsZoomed() && !FFormResized);
}

void TfrmMain_FRT::ChartUndoZoom() {
    ui->Chart->FootText()->setVisible(!ui->Chart->IsZoomed() && !FFormResized);
}

void TfrmMain_FRT::ChartResize() {
    // The status bar is a child laid over the chart, so it is placed by hand at each new size.
    FMap->PlaceStatusBar();
    // The label belongs to the scale bar at the map's first scale only.
    if (FFormActivated)
        ui->Chart->FootText()->setVisible(false);
}

void TfrmMain_FRT::changeEvent(QEvent* aEvent) {
    QMainWindow::changeEvent(aEvent);
    // Handled through the event loop, after this state change has been dealt with.
    if (aEvent->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && FCanStart)
        QTimer::singleShot(0, this, &TfrmMain_FRT::HandleMaximised);
}

void TfrmMain_FRT::HandleMaximised() {
    if (!FResizer->FitMaximised())
        return;
    FFormResized = true;
    // Keeps the horizontal place and puts the legend 90 above the chart's lower edge: with a
    // height of 700 it comes at 610.
    ui->Chart->SetLegendPosition(
        QPointF(ui->Chart->LegendPosition().x(), ui->Chart->chart()->size().height() - 90));
    ui->Chart->FootText()->setVisible(false);
}

void TfrmMain_FRT::resizeEvent(QResizeEvent* aEvent) {
    QMainWindow::resizeEvent(aEvent);
    // Leaves out resizes the resizer makes itself, which would come back here, the maximised and
    // full-screen states, and the first resize event, which has no valid old size.
    if (FFormActivated && !FResizer->Adjusting() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && aEvent->oldSize().isValid())
        ConstrainUserResize(aEvent->oldSize(), aEvent->size());
    const double factor = FResizer->ScreenScaleFactor();
    // FFormScaleFactor holds the factor the legend and foot were last placed for and is updated
    // after they move, so they are placed once per change.
    if (FFormActivated && factor != FFormScaleFactor) {
        // The window moved to a screen with another pixel density.
        PositionLegendAndFoot(factor);
        FFormScaleFactor = factor;
    }
}

void TfrmMain_FRT::ConstrainUserResize(const QSize& aOldSize, const QSize& aNewSize) {
    // False means the resizer left things as they were, so the legend stays put and the window
    // does not count as resized.
    if (!FResizer->ConstrainUserResize(aOldSize, aNewSize))
        return;
    FFormResized = true;
    ui->Chart->SetLegendPosition(
        QPointF(ui->Chart->LegendPosition().x(), ui->Chart->chart()->size().height() - 90));
}

void TfrmMain_FRT::BringToFront() {
    // Removes just the minimised bit, so a window that was maximised before comes back maximised.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMain_FRT::OpenDatabaseFile(const QString& aPath) {
    Guarded([this, &aPath] { FConnection->OpenHandedOver(aPath); });
}

void TfrmMain_FRT::closeEvent(QCloseEvent* aEvent) {
    // FCanStart lets a window whose start failed close although the state is still querying, and
    // FFormActivated does the same before the activation has run.
    if (FCanStart && FFormActivated && FPresenter->StateQuerying()) {
        // Running work still uses the store and the connection; the window closes when it ends.
        FCloseRequested = true;
        aEvent->ignore();
        return;
    }
    // Makes a later show run FormActivate again, and until then resizes no longer move the legend
    // or the foot.
    FFormActivated = false;
    QMainWindow::closeEvent(aEvent);
}
