#include "TAnalysisForm.h"

#include "../UiTexts.h"
#include "../core/AnalysisFrameTexts.h"
#include "AnalysisChartTitles.h"
#include "AnalysisHelpers.h"
#include "DesignSizes.h"
#include "Exception.h"
#include "Format.h"
#include "FormsTranslation.h"
#include "PlatformServices.h"
#include "SaveFormAsPicture.h"
#include "TAnalysisSelectionPanel.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChartView>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room left on the screen for the window manager's title bar and border.
constexpr int TitleBarRoom = 40;

} // namespace

TAnalysisForm::TAnalysisForm(const TAnalysisFormDef& aDef, QWidget* aParent)
    : QDialog(aParent), FClassName(QString::fromLatin1(aDef.ClassName)),
      FInternalErrorGuid(QString::fromLatin1(aDef.InternalErrorGuid)),
      FReferentieInSubtitle(aDef.ReferentieInSubtitle) {
    // The object name is the class name without its first letter: "TExampleForm" becomes
    // "ExampleForm".
    setObjectName(FClassName.mid(1));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    UseDesignFont(this);

    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FMenuBar = new QMenuBar(this);
    FMenuBar->setObjectName(QStringLiteral("mainmenu"));
    FLayout->setMenuBar(FMenuBar);
    FFileMenu = FMenuBar->addMenu(QStringLiteral("&File"));
    FFileMenu->setObjectName(QStringLiteral("mnuFile"));
    FactSaveAsPicture = new QAction(QStringLiteral("SaveAsPicture"), this);
    FactSaveAsPicture->setObjectName(QStringLiteral("actSaveAsPicture"));
    FFileMenu->addAction(FactSaveAsPicture);
    FactExportSourceData = new QAction(QStringLiteral("ExportSourceData"), this);
    FactExportSourceData->setObjectName(QStringLiteral("actExportSourceData"));
    FFileMenu->addAction(FactExportSourceData);
    connect(FactSaveAsPicture, &QAction::triggered, this, &TAnalysisForm::actSaveAsPictureExecute);
    connect(FactExportSourceData, &QAction::triggered, this, &TAnalysisForm::actExportSourceDataExecute);

    FContent = new QWidget(this);
    FContent->setObjectName(QStringLiteral("pnlContent"));
    // The stretch of 1 gives the content all spare height; the selection panel below it has none.
    FLayout->addWidget(FContent, 1);
    FpnlSelectie = new TAnalysisSelectionPanel(this);
    FLayout->addWidget(FpnlSelectie);
    // A fixed dialog border: the window keeps its laid-out size, in the pixels of its font, or grows to
    // its content once that is shown.
    QSize size = DesignSize(this, aDef.ClientSize);
    // With 900 pixels available, a design height of 1000 becomes 900 - 40 = 860. The width is not
    // limited.
    if (const QScreen* current = screen())
        // A window taller than the screen would hide its bottom; the frame's title bar needs room too.
        size.setHeight(std::min(size.height(), current->availableGeometry().height() - TitleBarRoom));
    setFixedSize(size);
}

TAnalysisForm::~TAnalysisForm() = default;

void TAnalysisForm::SetMeetWaarden(const TMeetWaardenCached* aMeetWaardenCached) {
    Assert(aMeetWaardenCached != nullptr,
           Format("%s.%s : MeetWaardenCached not assigned", {FClassName, "SetMeetWaarden"}));
    // Only the pointer is kept, so the selection must stay alive as long as the form can fill,
    // retranslate or export.
    FMeetWaardenCached = aMeetWaardenCached;
}

// Only stores the values; they become visible the next time FillHeader runs.
void TAnalysisForm::SetReferentie(double aWaarde, const QString& aText) {
    refWaarde = aWaarde;
    refText = aText;
}

QMenu* TAnalysisForm::AddMenu(const QString& aTitle, const QString& aObjectName) {
    QMenu* menu = FMenuBar->addMenu(aTitle);
    menu->setObjectName(aObjectName);
    return menu;
}

// Finds the view by its object name "Chart". Null means a window without a chart, and callers use
// that to choose another way of filling.
QChart* TAnalysisForm::Chart() const {
    auto* view = findChild<QChartView*>(QStringLiteral("Chart"));
    return view ? view->chart() : nullptr;
}

void TAnalysisForm::FormCreate() {
    // Key preview: the window sees Esc before its controls do. Its menus are windows of their own,
    // which Esc closes first.
    for (QWidget* child : findChildren<QWidget*>())
        if (!child->isWindow())
            child->installEventFilter(this);
    FModalResult = QDialog::Rejected;
    // Stays false until Initialise has returned, which also keeps changeEvent from retranslating a
    // half-built window.
    FCanStart = false;
    QString failure;
    {
        // The guard's block ends before the error message below, so the busy cursor is gone while
        // the user reads it.
        TBusyCursorGuard busy;
        try {
            Initialise();
            FCanStart = true;
        } catch (const Exception& e) {
            failure = e.Message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (FCanStart)
            ApplyTranslatedTexts();
    }
    if (!FCanStart) {
        // The start may have failed before the languages were loaded, hence the fixed English text
        // as a fallback.
        const QString notCanStart =
            TLanguagesManager::Created()
                ? TLanguagesManager::GetSingleton().GetText(
                      {FClassName, QStringLiteral("FormCreate"), QStringLiteral("NotCanStart")})
                : QStringLiteral("could not be started");
        const QString title = QApplication::applicationDisplayName();
        const QString message = failure.isEmpty()
                                    ? Format("%s %s.", {title, notCanStart})
                                    : Format("%s %s. %s(%s)", {title, notCanStart, "\r\r", failure});
        // Only reports the failure. The window itself is closed by FormActivate, once it is shown.
        PlatformServices::Get().MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
}

// Shared by FormCreate and Retranslate. It sets fixed texts only; texts that depend on the
// selection come from FillHeader and FillContent.
void TAnalysisForm::ApplyTranslatedTexts() {
    FLanguage.Translated();
    setWindowTitle(LanguageText({FClassName, QStringLiteral("Caption")}, FClassName));
    if (TLanguagesManager::Created())
        TranslateForm(this, FClassName);
    if (auto* footnote = findChild<QLabel*>(QStringLiteral("lblOnvoldoendeGegevens"))) {
        footnote->setText(Format(
            "* = %s", {LanguageText({QStringLiteral("Application"), QStringLiteral("OnvoldoendeGegevens")},
                                    QStringLiteral("too few measured values for a reliable P90"))}));
        // The grid shows it again when it writes a "*".
        footnote->hide();
    }
}

void TAnalysisForm::changeEvent(QEvent* aEvent) {
    QDialog::changeEvent(aEvent);
    // Change events can arrive before Initialise is done, and FCanStart holds those back.
    if (FCanStart && FLanguage.Changed(aEvent))
        Retranslate();
}

void TAnalysisForm::Retranslate() {
    TBusyCursorGuard busy;
    ApplyTranslatedTexts();
    if (!FActivated)
        return;
    try {
        FillHeader();
        RetranslateContent();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The chart sets its title and axis texts into their items when it lays itself out, which would
    // wait for the event loop; the switch is complete at once instead.
    if (QChart* chart = Chart(); chart && chart->layout())
        chart->layout()->activate();
}

void TAnalysisForm::RetranslateContent() {
    if (QChart* chart = Chart()) {
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes()) {
            // Hidden first: the items of a removed axis go only on the next turn of the event loop,
            // and would show its texts in the former language until then.
            axis->hide();
            chart->removeAxis(axis);
            delete axis;
        }
    }
    FillContent();
}

void TAnalysisForm::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    // Two flags are needed: FActivationPending stops a second show from queuing another activation
    // before the timer fires, FActivated stops shows after that.
    if (!FActivated && !FActivationPending) {
        FActivationPending = true;
        // Activation follows the first paint of the window.
        QTimer::singleShot(0, this, [this] {
            FActivationPending = false;
            FormActivate();
        });
    }
}

void TAnalysisForm::FormActivate() {
    if (FActivated)
        return;
    FActivated = true;
    if (!FCanStart) {
        // Closes without showing content.
        QTimer::singleShot(0, this, &QWidget::close);
        Q_EMIT ContentReady();
        return;
    }
    try {
        FillHeader();
        FillContent();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    GrowToContent(this);
    // The chart is laid out now, at its own size: left to the event loop, its legend would first lay
    // out its new entries at the legend's former small size and measure every text shortened to fit.
    if (QChart* chart = Chart(); chart && chart->layout())
        chart->layout()->activate();
    // What filling a grid left for the event loop to lay out (its rows, a scroll bar that appears, the
    // layouts around them) is laid out now: the window then paints once, complete, instead of painting
    // and repainting what moved.
    if (const QList<QAbstractItemView*> views = findChildren<QAbstractItemView*>(); !views.isEmpty()) {
        for (QAbstractItemView* view : views)
            view->doItemsLayout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    Q_EMIT ContentReady();
}

void TAnalysisForm::GrowToGridRows(QTableWidget* aGrid) {
    if (minimumHeight() != maximumHeight())
        return;
    if (layout())
        layout()->activate();
    const int extra = GridFullHeight(aGrid) - aGrid->height();
    if (extra <= 0)
        return;
    const QScreen* current = screen();
    const int room = current ? current->availableGeometry().height() - TitleBarRoom : height() + extra;
    const int wanted = std::min(height() + extra, room);
    if (wanted <= height())
        return;
    setFixedHeight(wanted);
    // The window was placed for its smaller size: its bottom stays on the screen.
    if (current) {
        const QRect available = current->availableGeometry();
        const int below = frameGeometry().bottom() - available.bottom();
        if (below > 0)
            move(x(), std::max(available.top(), y() - below));
    }
}

void TAnalysisForm::FillHeader() {
    Assert(FMeetWaardenCached != nullptr,
           Format("%s.%s : MeetWaardenCached not assigned", {FClassName, "FormActivate"}));
    const TMeetWaardenCached& selection = *FMeetWaardenCached;
    if (QChart* chart = Chart()) {
        QStringList subtitles{selection.CaptionStoffen()};
        if (FReferentieInSubtitle)
            subtitles << ReferentieText(refText, refWaarde);
        SetChartTitles(chart, windowTitle(), subtitles);
    } else {
        if (auto* titel1 = findChild<QLabel*>(QStringLiteral("pnlTitel1")))
            titel1->setText(windowTitle());
        if (auto* titel2 = findChild<QLabel*>(QStringLiteral("pnlTitel2")))
            titel2->setText(selection.CaptionStoffen());
        if (auto* titel3 = findChild<QLabel*>(QStringLiteral("pnlTitel3")))
            titel3->setText(ReferentieText(refText, refWaarde));
    }
    const TMeetWaardenCached::TSelectionBounds bounds = selection.SelectionBounds();
    FpnlSelectie->SetFittingText(FpnlSelectie->edtPeriode(), PeriodeText(bounds.BeginJaar, bounds.EindJaar));
    FpnlSelectie->SetFittingText(FpnlSelectie->edtTypeMeetlocatie(),
                                 TypeMeetlocatieText(selection.PutTypeSelection()));
    FpnlSelectie->SetFittingText(FpnlSelectie->edtFilterdiepte(),
                                 FilterdiepteText(selection.PutTypeSelection(), bounds.FilterDiepteBegin,
                                                  bounds.FilterDiepteEnd, FClassName, FInternalErrorGuid));
    FpnlSelectie->memMeetnetten()->setPlainText(selection.MeetnetSelection());
    FpnlSelectie->lblFooter()->setText(AnalysisFooterText());
}

// An Exception carries its text as a QString; the text of other exceptions is read as UTF-8.
void TAnalysisForm::ShowError(const std::exception& aException) const {
    const auto* exception = dynamic_cast<const Exception*>(&aException);
    PlatformServices::Get().MessageDlg(
        exception ? exception->Message() : QString::fromUtf8(aException.what()), TMsgDlgType::mtError, mbOK);
}

void TAnalysisForm::actSaveAsPictureExecute() {
    try {
        // The empty name makes the dialog propose the window caption. The callback runs twice,
        // with true before the grab and false after it; on both calls the window size changes
        // first, so PrepareCapture finds the new size.
        SaveFormAsPicture(this, FMenuBar->height(), QString(), [this](bool aCapturing) {
            ShowWholeContent(aCapturing);
            PrepareCapture(aCapturing);
        });
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TAnalysisForm::ShowWholeContent(bool aWhole) {
    if (!aWhole) {
        if (FSizeBeforeCapture.isValid())
            setFixedSize(FSizeBeforeCapture);
        FSizeBeforeCapture = QSize();
        return;
    }
    // A grid that scrolls shows only part of its rows in the window; the window grows for the picture
    // until every row and column is in view.
    QSize extra(0, 0);
    for (const QTableWidget* grid : findChildren<QTableWidget*>()) {
        // A grid of many rows (one per tube) keeps scrolling: the picture shows the window as it is.
        if (!grid->isVisible() || grid->property("scrollsInPicture").toBool())
            continue;
        extra.rwidth() = std::max(extra.width(), GridFullWidth(grid) - grid->width());
        extra.rheight() += std::max(0, GridFullHeight(grid) - grid->height());
    }
    FSizeBeforeCapture = size();
    if (extra.width() > 0 || extra.height() > 0) {
        setFixedSize(size() + extra.expandedTo(QSize(0, 0)));
        if (layout())
            layout()->activate();
    }
}

void TAnalysisForm::actExportSourceDataExecute() {
    try {
        ExportData();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TAnalysisForm::ExportData() {
    Assert(FMeetWaardenCached != nullptr,
           Format("%s.%s : MeetWaardenCached not assigned", {FClassName, "actExportSourceDataExecute"}));
    ExportSourceData(*FMeetWaardenCached);
}

// Handles Esc when the key reaches the window itself. It is taken before QDialog sees it, which
// would call reject instead of close.
void TAnalysisForm::keyPressEvent(QKeyEvent* aEvent) {
    if (aEvent->key() == Qt::Key_Escape) {
        aEvent->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

// Catches Esc on its way to a child widget that FormCreate gave this filter; returning true keeps
// the key from that child. The type is tested first, because only then is the cast to QKeyEvent
// valid.
bool TAnalysisForm::eventFilter(QObject* aWatched, QEvent* aEvent) {
    if (aEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(aWatched, aEvent);
}
