#include "TfrmMain_FRT.h"

#include "ui_TfrmMain_FRT.h"

#include "AppSettings.h"
#include "DesignSizes.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "ExecuteExternal.h"
#include "Format.h"
#include "FormsTranslation.h"
#include "FreaticaPictures.h"
#include "MainActions.h"
#include "MainGuards.h"
#include "MainWindowSizing.h"
#include "MapChartRoutines.h"
#include "MapSelection.h"
#include "MeetlocatiesQuery.h"
#include "PlatformServices.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"
#include "TFileLock.h"
#include "TIsomerRelations.h"
#include "TLanguagesManager.h"
#include "TMapChartView.h"
#include "TMapLayerReader.h"
#include "TMeetWaardenCached.h"
#include "TPresetOpenFileAnswer.h"
#include "TProgressEvents.h"
#include "TQtProgressBar.h"
#include "TVersionInfo.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"
#include "TfrmAbout.h"
#include "TfrmDisclaimer.h"
#include "TfrmPutInfo.h"
#include "TfrmSplash.h"
#include "TfrmStofKiezer.h"
#include "UiTexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QListView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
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
const char* const DefaultNewDatabaseName = "Freatica_4.3.2";
// Relative to the program folder.
const char* const TemplateDatabase = "Database/Freatica_4.3.2_template.fdb";
const char* const RequiredDatabaseName = "FREATICA";
// The help pages shipped beside the program: the references page and the home page of the project.
const char* const ManualPage = "Help/Freatica_Handleiding.html";
const char* const WebsitePage = "Help/Freatica_Website.html";
const char* const StoffenlijstFile = "Substance list Freatica.pdf";
// The dropped-down lists of the action boxes are wider than the boxes, so long items stay readable.
constexpr int DroppedWidth = 400;
const char* const EnglishLanguage = "English, UK";

QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

const TActionBox AllActionBoxes[] = {TActionBox::abDescriptiveStatistics, TActionBox::abSpatialDistribution,
                                     TActionBox::abTemporalDistribution, TActionBox::abRegistration,
                                     TActionBox::abExport};

} // namespace

TfrmMain_FRT::TfrmMain_FRT(const QString& aProgramFolder, QWidget* aParent)
    : QMainWindow(aParent), ui(std::make_unique<Ui::TfrmMain_FRT>()),
      FProgramFolder(aProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : aProgramFolder) {
    FPresenter = std::make_unique<TMainPresenter>(static_cast<TMainView&>(*this));
    FPresenter->SetActionFinder(&FindMainAction);
    FStofKiezerRunner = [this](TDACDatabase* aDB, std::optional<int64_t> aCurrent, int64_t& aChosen) {
        TfrmStofKiezer chooser(this);
        chooser.SetDB(aDB);
        chooser.setWindowTitle(
            LanguageText({QString::fromLatin1(ClassName), QString::fromLatin1(TfrmStofKiezer::ClassName),
                          QStringLiteral("Caption")},
                         QStringLiteral("Choose a substance")));
        if (aCurrent)
            chooser.SetItemOld(*aCurrent);
        if (chooser.exec() != QDialog::Accepted)
            return false;
        aChosen = chooser.ItemNewID();
        return true;
    };
    ui->setupUi(this);
    // The status bar lies over the bottom of the map, so showing it never resizes the map.
    ui->sbChart->setParent(ui->Chart);
    ui->sbChart->setAutoFillBackground(true);
    connect(ui->Chart, &TMapChartView::SeriesClicked, this, &TfrmMain_FRT::ChartClickSeries);
    connect(ui->Chart, &TMapChartView::Zoomed, this, &TfrmMain_FRT::ChartZoom);
    connect(ui->Chart, &TMapChartView::ZoomUndone, this, &TfrmMain_FRT::ChartUndoZoom);
    connect(ui->Chart, &TMapChartView::Resized, this, &TfrmMain_FRT::ChartResize);
    connect(ui->actFileExit, &QAction::triggered, this, &QWidget::close);
    ConnectHandlers();
    FormCreate();
}

TfrmMain_FRT::~TfrmMain_FRT() {
    FormDestroy();
}

void TfrmMain_FRT::ConnectHandlers() {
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
            if (!combo->view()->isVisible())
                return;
            QTimer::singleShot(0, this, [this, box] { ActionBoxCloseUp(box); });
        });
    }
    connect(ui->cbxLandUseCoupling, &QComboBox::currentIndexChanged, this,
            &TfrmMain_FRT::cbxLandUseCouplingChange);
    connect(ui->actFileOpenDB, &QAction::triggered, this, &TfrmMain_FRT::actFileOpenDBExecute);
    connect(ui->actFileCloseDB, &QAction::triggered, this, &TfrmMain_FRT::actFileCloseDBExecute);
    connect(ui->actManual, &QAction::triggered, this, &TfrmMain_FRT::actManualExecute);
    connect(ui->actWebsite, &QAction::triggered, this, &TfrmMain_FRT::actWebsiteExecute);
    connect(ui->actStoffenlijst, &QAction::triggered, this, &TfrmMain_FRT::actStoffenlijstExecute);
    connect(ui->actDisclaimer, &QAction::triggered, this, &TfrmMain_FRT::actDisclaimerExecute);
    connect(ui->actAbout, &QAction::triggered, this, &TfrmMain_FRT::actAboutExecute);
}

void TfrmMain_FRT::Guarded(const std::function<void()>& aHandler) {
    try {
        aHandler();
    } catch (const std::exception& e) {
        ShowException(e);
    }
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
            resize(DesignSize(this, size()));
            ui->Splitter1->setSizes({DesignPixels(this, 253), DesignPixels(this, 536)});
            const QRect workArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
            FScreenHeight = workArea.height();
            FScreenWidth = workArea.width();
            move(workArea.left() + (workArea.width() - width()) / 2,
                 workArea.top() + (workArea.height() - height()) / 2);
            // The application title is the application's name: a display name would be appended to
            // every window caption a second time.
            QApplication::setApplicationName(
                LanguageText({QStringLiteral("Application"), QStringLiteral("Title")}, ApplicationName));
            FCaptionBasic = Text("Caption", "Freatica");
            SetCaptionSuffix(QString());
            ApplyTranslatedTexts();
            ShowLanguageFlag();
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

// The window's texts in the current language, with the additions the translation leaves out.
void TfrmMain_FRT::ApplyTranslatedTexts() {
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
    FPresenter->SetStateQuerying(true);
    TVersionInfo::CreateSingleton();
    TLanguagesManager::CreateSingleton(QString::fromLatin1(TLanguagesManager::ApplicationRegistrySubKey),
                                       ProgramFile(QStringLiteral("Freatica_Languages.txt")));
    TFileLock::CreateSingleton();
    FBoundaries.clear();
    FRivers.clear();
    FSchaalstok.clear();
    FMeetlocaties.clear();
    FSampleSitesSelectedCount = FSampleSitesTotalCount = MissingInteger;

    ui->sbChart->clearMessage();

    TProgressEvents::CreateSingleton();
    FProgressBar = std::make_unique<TQtProgressBar>(ui->pbStofSelectie);
    TProgressEvents::UseProgressBar(FProgressBar.get());
    TDACDatabaseConnection::CreateSingleton();
    FDB = nullptr;

    FfrmSplash = new TfrmSplash();
    FfrmSplash->setAttribute(Qt::WA_DeleteOnClose);
    FfrmSplash->show();
    FfrmSplash->repaint();
    QCoreApplication::processEvents();
    FPresenter->UpdateControlsAccess();
}

void TfrmMain_FRT::FormDestroy() {
    // The store goes before the per-database singletons and their connection.
    FPresenter->SetDatabase(nullptr);
    DestroyDatabaseSingletons();
    FDB = nullptr;
    // Closes an open database.
    TDACDatabaseConnection::DestroySingleton();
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
    TVersionInfo::DestroySingleton();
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
            // Events keep running meanwhile, so both windows paint.
            FfrmSplash->HoldUntilDone();
        } catch (const std::exception& e) {
            ShowException(e);
        }
        if (FfrmSplash) {
            FfrmSplash->close();
            FfrmSplash = nullptr;
        }
        repaint();
    }
    QElapsedTimer sinceSplash;
    sinceSplash.start();

    bool failed = false;
    try {
        // However the start ends, the window is no longer busy afterwards.
        const auto notBusy = qScopeGuard([this] { FPresenter->SetStateQuerying(false); });
        try {
            ResetActionCombos();
            SetDroppedWidths();
            ui->edtRefentieWaarde->setText(DefaultReferenceValue);
            ui->cbxBeginJaar->clear();
            ui->cbxEindJaar->clear();
            ui->edtFilterDiepteBovenMMin->clear();
            ui->edtFilterDiepteOnderMMax->clear();

            ReadFileSeries(ProgramFile(QString::fromLatin1(NederlandFile)), FBoundaries);
            ReadFileSeries(ProgramFile(QString::fromLatin1(RivierenFile)), FRivers);
            ReadFileSeries(ProgramFile(QString::fromLatin1(SchaalstokFile)), FSchaalstok);
            // The scale bar's text stands beside the bar at whatever size the window opens.
            ui->Chart->AnchorFootTo(PolylinesExtent(FSchaalstok));

            PositionLegendAndFoot(FFormScaleFactor);
            ui->Chart->FootText()->setText(QStringLiteral("50 km"));
            ResetChart(false);
            if (!FStartDatabaseFile.isEmpty()) {
                OpenDatabaseFile(FStartDatabaseFile);
            } else {
                OpenDatabase(cmLastOpened);
                UpdateControlsAccess();
                if (DBConnected())
                    FirstActivationWithDatabase();
            }
        } catch (...) {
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
        Guarded([this] { KiesStof(); });
    Q_EMIT FirstActivationDone();
}

void TfrmMain_FRT::FirstActivationWithDatabase() {
    FPresenter->SetDatabase(FDB);
    {
        TReadTransactionGuard transaction(FDB);
        LoadMeetlocaties(FMeetlocaties);
    }
    if (ui->btnOpenStofKiezer->isEnabled())
        ui->btnOpenStofKiezer->setFocus();
    FPresenter->FillMeetnetTree();
    ResetChart(true);
    // The time logged is the time until the well locations are on the screen, not just in the chart.
    ui->Chart->viewport()->repaint();
}

bool TfrmMain_FRT::DBConnected() const {
    return FDB && FDB->Connected();
}

void TfrmMain_FRT::DestroyDatabaseSingletons() {
    DestroyRecordSetDefinitions();
    TIsomerRelations::DestroySingleton();
    TdcsProductGroep::DestroySingleton();
    TdcsStof::DestroySingleton();
}

void TfrmMain_FRT::CreateDatabaseSingletons() {
    CreateRecordSetDefinitions(FDB->DBType());
    TIsomerRelations::CreateSingleton(FDB);
    TdcsProductGroep::CreateSingleton(FDB);
    TdcsStof::CreateSingleton(FDB);
}

bool TfrmMain_FRT::OpenDatabase(TDBConnectionMode aMode) {
    // Busy, upgrades included: nothing may use the store or the connection meanwhile.
    TMainPresenter::TBusy busy(*FPresenter);
    TDACDatabaseConnection& connection = TDACDatabaseConnection::GetSingleton();
    if (!FDB)
        FDB = connection.DACDatabase();
    try {
        const bool done = connection.GetDBConnection(
            aMode, ApplicationName, QString::fromLatin1(DefaultNewDatabaseName),
            QString::fromLatin1(TLanguagesManager::ApplicationRegistrySubKey),
            ProgramFile(QString::fromLatin1(TemplateDatabase)), QString::fromLatin1(AppSettings::KeyDbPath),
            QString::fromLatin1(DatabaseUser),
            AppSettings::ReadString(AppSettings::KeyDbPassword,
                                    QString::fromLatin1(AppSettings::DefaultDbPassword)),
            dtDBXFirebirdEmbedded, QString::fromLatin1(RequiredDatabaseName),
            ProgramFile(QString::fromLatin1(ClientFolder)));
        if (!done)
            return false;
        // The store and the per-database singletons of the previous file go before it does.
        FPresenter->SetDatabase(nullptr);
        DestroyDatabaseSingletons();
        FDB = connection.DACDatabase();
        QString suffix;
        if (FDB->Connected()) {
            suffix = aMode == cmLastOpened ? Format("%s (Last opened)", {FDB->DBPath()}) : FDB->DBPath();
            FDB->SetServerBoolTrue(QStringLiteral("Y"));
            FDB->SetServerBoolFalse(QStringLiteral("N"));
            CreateDatabaseSingletons();
        } else {
            Assert(aMode == cmClose, Format("%s.%s : %s", {ClassName, "OpenDatabase", "Not connected"}));
            suffix = QStringLiteral("(No database open)");
        }
        SetCaptionSuffix(suffix);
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
    // A database without wells of the type opens all the same; its map shows no locations.
    int32_t putTypeCount = 0;
    TXY_RD_Points locations = QueryMeetlocaties(*FDB, SelectedPutType(), putTypeCount);
    aMeetlocaties.push_back(std::move(locations));
}

int32_t TfrmMain_FRT::SelectedPutType() const {
    return FPresenter->SelectedPutType();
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
    FPresenter->UpdateControlsAccess();
}

void TfrmMain_FRT::ApplyControlStates(const TMainControlStates& aStates) {
    // Read-only edits of this window look like editable ones; they only refuse typing.
    const TEditColourCallback editColours = [](TControlAccess aState, QColor& aBackground, QColor& aFont) {
        if (aState == TControlAccess::caReadOnly) {
            aBackground = Qt::white;
            aFont = Qt::black;
        }
    };
    ui->actFileCloseDB->setEnabled(aStates.CloseDBEnabled);
    SetControlAccess(ui->edtStof, TControlAccess::caReadOnly, editColours);
    for (QWidget* control : {static_cast<QWidget*>(ui->cbxBeginJaar), static_cast<QWidget*>(ui->cbxEindJaar),
                             static_cast<QWidget*>(ui->cbxTypeMeetlocatie)})
        SetControlAccess(control, aStates.Selection);
    for (QLineEdit* edit : {ui->edtFilterDiepteBovenMMin, ui->edtFilterDiepteOnderMMax}) {
        // An edit with an invalid text keeps its red until the text is valid again.
        const bool error =
            edit->property("depthError").toBool() && aStates.DepthEdits == TControlAccess::caEditable;
        SetControlAccess(edit, error ? TControlAccess::caEditableWithError : aStates.DepthEdits, editColours);
    }
    SetControlAccess(ui->tvMeetnet, aStates.Selection);
    SetControlAccess(ui->btnResetSelections, aStates.Selection);
    SetControlAccess(ui->edtRefentieWaarde, aStates.Selection, editColours);
    for (QWidget* control : {ui->cbxReferentieWaarde, ui->cbxDescriptiveStatistics,
                             ui->cbxSpatialDistribution, ui->cbxTemporalDistribution, ui->cbxExport})
        SetControlAccess(control, aStates.Selection);
    SetControlAccess(ui->cbxRegistration, aStates.Registration);
    ui->ActionMainMenuBar1->setEnabled(aStates.MenuEnabled);
    ui->pnlTaal->setEnabled(aStates.MenuEnabled);
}

// ---- the view side of the selection panel

void TfrmMain_FRT::SetStofEdit(const QString& aText) {
    ui->edtStof->setText(aText);
    ui->edtStof->setToolTip(aText);
    ui->edtStof->setCursorPosition(0);
    if (!aText.isEmpty())
        ui->edtStof->setProperty("tag", 1);
}

QString TfrmMain_FRT::StofEditText() const {
    return ui->edtStof->text();
}

void TfrmMain_FRT::FillJaarBox(TJaarBox aBox, const QStringList& aItems, int aCurrentIndex,
                               int aVisibleLines) {
    QComboBox* box = aBox == TJaarBox::jbBeginJaar ? ui->cbxBeginJaar : ui->cbxEindJaar;
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(aItems);
    box->setMaxVisibleItems(std::max(1, aVisibleLines));
    box->setCurrentIndex(aCurrentIndex);
}

QLineEdit* TfrmMain_FRT::DepthEdit(TDepthEdit aEdit) const {
    return aEdit == TDepthEdit::deBovenMMin ? ui->edtFilterDiepteBovenMMin : ui->edtFilterDiepteOnderMMax;
}

void TfrmMain_FRT::SetFilterDiepteText(TDepthEdit aEdit, const QString& aText) {
    QLineEdit* edit = DepthEdit(aEdit);
    if (edit->text() == aText) {
        // Qt reports no change for the same text; the handling runs all the same.
        FPresenter->FilterDiepteChange(aEdit, aText);
        return;
    }
    edit->setText(aText);
}

QString TfrmMain_FRT::FilterDiepteText(TDepthEdit aEdit) const {
    return DepthEdit(aEdit)->text();
}

void TfrmMain_FRT::SetFilterDiepteError(TDepthEdit aEdit, bool aError) {
    QLineEdit* edit = DepthEdit(aEdit);
    edit->setProperty("depthError", aError);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, aError ? QColor(Qt::red) : QColor(Qt::white));
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
}

int TfrmMain_FRT::TypeMeetlocatieIndex() const {
    return ui->cbxTypeMeetlocatie->currentIndex();
}

void TfrmMain_FRT::SetTypeMeetlocatieIndex(int aIndex) {
    const QSignalBlocker blocker(ui->cbxTypeMeetlocatie);
    ui->cbxTypeMeetlocatie->setCurrentIndex(aIndex);
}

void TfrmMain_FRT::ShowMeetnetTree(const TMeetnetTree& aTree, bool aRebuild) {
    QTreeWidget& tree = *ui->tvMeetnet;
    if (aRebuild) {
        tree.setUpdatesEnabled(false);
        tree.clear();
        FMeetnetItems.assign(aTree.Count(), nullptr);
        for (int index : aTree.TreeOrder()) {
            const TMeetnetNode& node = aTree.Node(index);
            auto* item = node.Parent < 0 ? new QTreeWidgetItem(&tree)
                                         : new QTreeWidgetItem(FMeetnetItems[node.Parent]);
            item->setText(0, node.Text);
            item->setData(0, Qt::UserRole, index);
            FMeetnetItems[index] = item;
        }
        if (!aTree.Roots().empty())
            FMeetnetItems[aTree.Roots().front()]->setExpanded(true);
        tree.setUpdatesEnabled(true);
    }
    for (int index = 0; index < aTree.Count() && index < static_cast<int>(FMeetnetItems.size()); ++index)
        FMeetnetItems[index]->setIcon(0, QIcon(CheckPicture(aTree.Node(index).State)));
    tree.viewport()->update();
}

void TfrmMain_FRT::PlotSelection() {
    TMeetWaardenCached* store = FPresenter->MeetWaardenCached();
    if (store && store->SelectionIndex() >= 0) {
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

bool TfrmMain_FRT::RunStofKiezer(std::optional<int64_t> aCurrentID, int64_t& aChosenID) {
    return FStofKiezerRunner && FStofKiezerRunner(FDB, aCurrentID, aChosenID);
}

void TfrmMain_FRT::KiesStof() {
    FPresenter->KiesStof();
}

// ---- handlers of the selection panel

bool TfrmMain_FRT::eventFilter(QObject* aWatched, QEvent* aEvent) {
    if (aWatched == ui->edtStof && aEvent->type() == QEvent::MouseButtonRelease) {
        edtStofClick();
    } else if ((aWatched == ui->edtFilterDiepteBovenMMin || aWatched == ui->edtFilterDiepteOnderMMax) &&
               aEvent->type() == QEvent::FocusOut) {
        if (aWatched == ui->edtFilterDiepteBovenMMin)
            edtFilterDiepteBovenMMinExit();
        else
            edtFilterDiepteOnderMMaxExit();
    } else if (aWatched == ui->tvMeetnet->viewport() && aEvent->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(aEvent);
        QTreeWidgetItem* item = ui->tvMeetnet->itemAt(mouse->position().toPoint());
        if (item) {
            // Only a click on the check picture counts.
            const QRect row = ui->tvMeetnet->visualItemRect(item);
            const QSize icon = ui->tvMeetnet->iconSize();
            const QRect picture(row.left(), row.top(), icon.width() + 6, row.height());
            if (picture.contains(mouse->position().toPoint())) {
                tvMeetnetClick(item);
                return true;
            }
        }
    } else if (aWatched == ui->pnlTaal && aEvent->type() == QEvent::MouseButtonRelease) {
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
    Guarded([this, aItem] { FPresenter->tvMeetnetClick(aItem->data(0, Qt::UserRole).toInt()); });
}

void TfrmMain_FRT::btnResetSelectionsClick() {
    Guarded([this] { FPresenter->btnResetSelectionsClick(); });
}

// ---- commands

QComboBox* TfrmMain_FRT::ActionBox(TActionBox aBox) const {
    switch (aBox) {
    case TActionBox::abDescriptiveStatistics:
        return ui->cbxDescriptiveStatistics;
    case TActionBox::abSpatialDistribution:
        return ui->cbxSpatialDistribution;
    case TActionBox::abTemporalDistribution:
        return ui->cbxTemporalDistribution;
    case TActionBox::abRegistration:
        return ui->cbxRegistration;
    case TActionBox::abExport:
        return ui->cbxExport;
    }
    RaiseInternalError(QStringLiteral("0E4C3F1B-93A2-4B7E-8D6F-5A1C2B3D4E5F"));
}

// Items without an action cannot be chosen.
void TfrmMain_FRT::FillActionBoxStates() {
    for (TActionBox box : AllActionBoxes) {
        auto* model = qobject_cast<QStandardItemModel*>(ActionBox(box)->model());
        if (!model)
            continue;
        for (int row = 1; row < model->rowCount(); ++row)
            if (QStandardItem* item = model->item(row))
                item->setEnabled(FPresenter->ActionExists(box, row));
    }
}

void TfrmMain_FRT::ActionBoxChange(TActionBox aBox) {
    QComboBox* box = ActionBox(aBox);
    Guarded([this, aBox, box] {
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

double TfrmMain_FRT::GetReferentieWaarde() {
    return FPresenter->GetReferentieWaarde();
}

QString TfrmMain_FRT::ActionItemText(TActionBox aBox, int aIndex) const {
    return ActionBox(aBox)->itemText(aIndex);
}

void TfrmMain_FRT::ResetActionBox(TActionBox aBox) {
    QComboBox* box = ActionBox(aBox);
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(0);
}

void TfrmMain_FRT::FocusChart() {
    ui->Chart->setFocus();
}

void TfrmMain_FRT::CompleteActionArgs(TMainActionArgs& aArgs) {
    aArgs.Parent = this;
    aArgs.Boundaries = &FBoundaries;
    aArgs.Rivers = &FRivers;
    aArgs.Schaalstok = &FSchaalstok;
    if (TLanguagesManager::Created()) {
        // The report's name is the English item text, whatever language is shown.
        TLanguagesManager& languages = TLanguagesManager::GetSingleton();
        const int english =
            static_cast<int>(languages.GetLanguages().indexOf(QString::fromLatin1(EnglishLanguage)));
        const QString id =
            Format("%s.%s.Item%d", {ClassName, ActionBox(aArgs.Box)->objectName(), aArgs.ItemIndex});
        aArgs.ItemTextUK = english >= 0 ? languages.TextIn(id, english) : QString();
    }
}

void TfrmMain_FRT::BusyEnded() {
    if (FCloseRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmMain_FRT::cbxLandUseCouplingChange() {
    const QSignalBlocker blocker(ui->cbxLandUseCoupling);
    ui->cbxLandUseCoupling->setCurrentIndex(0);
}

void TfrmMain_FRT::ResetActionCombos() {
    for (QComboBox* box : {ui->cbxReferentieWaarde, ui->cbxDescriptiveStatistics, ui->cbxSpatialDistribution,
                           ui->cbxTemporalDistribution, ui->cbxExport}) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(0);
    }
}

void TfrmMain_FRT::SetDroppedWidths() {
    for (QComboBox* box : {ui->cbxDescriptiveStatistics, ui->cbxSpatialDistribution,
                           ui->cbxTemporalDistribution, ui->cbxExport})
        box->view()->setMinimumWidth(DroppedWidth);
}

void TfrmMain_FRT::ShowLanguageFlag() {
    const bool first =
        !TLanguagesManager::Created() || TLanguagesManager::GetSingleton().LanguageIndex() == 0;
    ui->imgTaal->setPixmap(FlagPicture(first ? 1 : 0));
}

void TfrmMain_FRT::pnlTaalClick() {
    Guarded([this] {
        TLanguagesManager& languages = TLanguagesManager::GetSingleton();
        const QStringList names = languages.GetLanguages();
        Assert(names.size() == 2,
               Format("%s.%s : %s", {ClassName, "pnlTaalClick", "Two languages expected"}));
        const bool toFirst = languages.CurLanguage() != names.first();
        languages.SetLanguage(toFirst ? names.first() : names.at(1));
        ui->imgTaal->setPixmap(FlagPicture(toFirst ? 1 : 0));
        FCaptionBasic = Text("Caption", "Freatica");
        SetCaptionSuffix(QString());
        ApplyTranslatedTexts();
        FPresenter->UpdateStofEdit();
        ResetChart(true);
        PlotSelection();
        ResetActionCombos();
    });
}

void TfrmMain_FRT::actManualExecute() {
    Guarded([this] {
        const QString page = ProgramFile(QString::fromLatin1(ManualPage));
        if (!PlatformServices::Get().OpenDocument(QUrl::fromLocalFile(page).toString()))
            PlatformServices::Get().MessageDlg(
                Format(Text("msgHelpNietGeopend", "The page %s could not be opened."), {page}),
                TMsgDlgType::mtError, mbOK);
    });
}

void TfrmMain_FRT::actWebsiteExecute() {
    Guarded([this] {
        const QString page = ProgramFile(QString::fromLatin1(WebsitePage));
        if (!PlatformServices::Get().OpenDocument(QUrl::fromLocalFile(page).toString()))
            PlatformServices::Get().MessageDlg(
                Format(Text("msgHelpNietGeopend", "The page %s could not be opened."), {page}),
                TMsgDlgType::mtError, mbOK);
    });
}

void TfrmMain_FRT::actStoffenlijstExecute() {
    Guarded([this] { ViewPDF(ProgramFile(QString::fromLatin1(StoffenlijstFile))); });
}

void TfrmMain_FRT::actDisclaimerExecute() {
    Guarded([this] {
        TfrmDisclaimer disclaimer(FProgramFolder);
        disclaimer.exec();
    });
}

void TfrmMain_FRT::actAboutExecute() {
    Guarded([this] {
        TfrmAbout about;
        about.SetDB(FDB);
        about.exec();
    });
}

// ---- file commands

void TfrmMain_FRT::CloseDatabaseState() {
    FMeetlocaties.clear();
    FPresenter->SetDatabase(nullptr);
    FPresenter->ClearSelectionState();
    FSampleSitesSelectedCount = FSampleSitesTotalCount = MissingInteger;
    UpdateControlsAccess();
    ResetChart(false);
}

void TfrmMain_FRT::actFileOpenDBExecute() {
    Guarded([this] {
        if (!OpenDatabase(cmOpenOther))
            return;
        const auto update = qScopeGuard([this] { UpdateControlsAccess(); });
        Assert(DBConnected(), Format("%s.%s : %s", {ClassName, "actFileOpenDBExecute", "Not connected"}));
        CloseDatabaseState();
        FPresenter->SetDatabase(FDB);
        {
            TReadTransactionGuard transaction(FDB);
            LoadMeetlocaties(FMeetlocaties);
        }
        if (ui->btnOpenStofKiezer->isEnabled())
            ui->btnOpenStofKiezer->setFocus();
        FPresenter->FillMeetnetTree();
        ResetChart(true);
    });
}

void TfrmMain_FRT::actFileCloseDBExecute() {
    Guarded([this] {
        if (!DBConnected())
            return;
        const auto update = qScopeGuard([this] { UpdateControlsAccess(); });
        OpenDatabase(cmClose);
        CloseDatabaseState();
    });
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
    if (FPresenter->StateQuerying() || !aSeries || SeriesTag(*aSeries) != 1)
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
    const QRect target = MaximisedGeometry(workArea.marginsRemoved(frame),
                                           {FHorizontalMargin, FVerticalMargin, FHeightWidthRatio});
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
    // Qt reports the new size only after the fact, so the drag is read from which side changed.
    if (aNewSize == aOldSize)
        return;
    const QSize corrected =
        ConstrainedSize(aOldSize, aNewSize, {FHorizontalMargin, FVerticalMargin, FHeightWidthRatio});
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

void TfrmMain_FRT::OpenDatabaseFile(const QString& aPath) {
    TPresetOpenFileAnswer answer(QFileInfo(aPath).absoluteFilePath());
    actFileOpenDBExecute();
}

void TfrmMain_FRT::closeEvent(QCloseEvent* aEvent) {
    if (FCanStart && FFormActivated && FPresenter->StateQuerying()) {
        // Running work still uses the store and the connection; the window closes when it ends.
        FCloseRequested = true;
        aEvent->ignore();
        return;
    }
    FFormActivated = false;
    QMainWindow::closeEvent(aEvent);
}
