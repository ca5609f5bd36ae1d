/*
 * Connects the main window to the time series form. InstallTimeSeries stores the window, adds a
 * menu action that starts the well picker and gives the map a context menu; both routes find the
 * well with PutNear and end in Open, as does OpenTimeSeriesOfPut. Available decides whether a form
 * can be opened at that moment, and Open checks it again because the state may have changed since
 * the menu was shown.
 */
#include "TimeSeriesLauncher.h"

#include "../TMapChartView.h"
#include "../TfrmMain_FRT.h"
#include "../core/TMainPresenter.h"
#include "../core/UiTexts.h"
#include "Format.h"
#include "PlatformServices.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaardenCached.h"
#include "TfrmTijdreeks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A click this many pixels from a well still hits it.
constexpr double cHitPixels = 6;

// Becomes null by itself when the window is destroyed, so the null checks in the exported
// functions also hold afterwards.
QPointer<TfrmMain_FRT> GMain;

QString MainWindowWording(const char* aID, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName), QString::fromLatin1(aID)},
                        QString::fromUtf8(aDefault));
}

bool Available(const TfrmMain_FRT& aMain) {
    // Besides enabling the menu action, this protects Open, which takes the first substance and
    // uses the selection without testing them.
    const TMeetWaardenCached* selection = aMain.Presenter().MeetWaardenCached();
    return aMain.DBConnected() && !aMain.StateQuerying() && !aMain.Presenter().StofIDUser().empty() &&
           selection && selection->SelectionIndex() >= 0;
}

// The well nearest to a point of the map view, within a few pixels.
std::optional<int64_t> PutNear(TfrmMain_FRT& aMain, TMapChartView& aView, const QPoint& aViewPoint) {
    const QPointF at = aView.MapValueAt(aViewPoint);
    const QRectF extent = aView.VisibleExtent();
    // An extent of 12000 metres across 800 pixels gives 15 metres per pixel and so a hit radius of
    // 90. The minimum of 1 avoids a division by zero for a view without width.
    const double metresPerPixel = extent.width() / std::max(1, aView.viewport()->width());
    double best = cHitPixels * metresPerPixel;
    std::optional<int64_t> found;
    for (const auto& layer : aMain.Meetlocaties())
        for (const auto& point : layer) {
            const double distance = std::hypot(point.X_RD - at.x(), point.Y_RD - at.y());
            // best starts as the hit radius and shrinks with each hit; at equal distances the
            // point met later wins.
            if (distance <= best) {
                best = distance;
                found = point.ID;
            }
        }
    return found;
}

QString PutCode(TDACDatabase& aDB, int64_t aPutID) {
    std::unique_ptr<TDACQuery> query =
        aDB.OpenQuery(Format("SELECT CODE FROM PUT WHERE PUTID=%d", {static_cast<long long>(aPutID)}));
    // A well that is not found or has no code is shown by its number.
    return query->Eof() || query->IsNull(0) ? QString::number(aPutID) : query->AsString(0);
}

void Open(TfrmMain_FRT& aMain, int64_t aPutID) {
    // Reached from an event filter and from slots, where Qt does not support exceptions escaping,
    // so errors end in a message box.
    try {
        if (!Available(aMain))
            return;
        TMainPresenter& presenter = aMain.Presenter();
        const double referentie = presenter.GetReferentieWaarde();
        auto* box = aMain.findChild<QComboBox*>(QStringLiteral("cbxReferentieWaarde"));
        // Declared before the form, so the form is destroyed first and its borrowed source stays
        // valid until then. exec keeps this function waiting while the form is open.
        TDACAnalysisDataSource source(aMain.DB());
        auto form = std::make_unique<TfrmTijdreeks>();
        form->SetMeetWaarden(presenter.MeetWaardenCached());
        form->SetReferentie(referentie, box ? box->currentText() : QString());
        // Of several chosen substances, the first is the one shown.
        form->SetPut(&source, presenter.StofIDUser().front(), aPutID, PutCode(*aMain.DB(), aPutID));
        form->exec();
    } catch (const Exception& e) {
        PlatformServices::Get().MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
    } catch (const std::exception& e) {
        PlatformServices::Get().MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
    }
}

// Asks for a well on the map: the cursor is a cross until a well is clicked, Esc is pressed or the
// click hits no well.
class TWellPicker : public QObject {
public:
    TWellPicker(TfrmMain_FRT& aMain, TMapChartView& aView) : QObject(&aView), FMain(aMain), FView(aView) {}

    void Start() {
        if (FActive)
            return;
        FActive = true;
        FView.viewport()->setCursor(Qt::CrossCursor);
        FView.viewport()->installEventFilter(this);
        // The filter on the application sees the key presses for other widgets too, so Esc works
        // whichever one has the focus.
        qApp->installEventFilter(this);
        FView.setToolTip(MainWindowWording("PickWell", "Click a well on the map (Esc: cancel)"));
    }
    void Stop() {
        if (!FActive)
            return;
        FActive = false;
        FView.viewport()->unsetCursor();
        FView.viewport()->removeEventFilter(this);
        qApp->removeEventFilter(this);
        FView.setToolTip(QString());
    }
    bool Active() const { return FActive; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
        if (aEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape) {
            Stop();
            return true;
        }
        if (aWatched == FView.viewport() && aEvent->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(aEvent);
            const std::optional<int64_t> put = PutNear(FMain, FView, mouse->position().toPoint());
            // Ends picking before the form opens: exec runs its own event loop, in which the
            // filter would otherwise still swallow Esc.
            Stop();
            if (put)
                Open(FMain, *put);
            // The click is consumed even on a miss, so the map does not also react to it.
            return true;
        }
        return false;
    }

private:
    TfrmMain_FRT& FMain;
    TMapChartView& FView;
    bool FActive = false;
};

} // namespace

bool TimeSeriesAvailable() {
    return GMain && Available(*GMain);
}

void OpenTimeSeriesOfPut(int64_t aPutID) {
    if (GMain)
        Open(*GMain, aPutID);
}

void InstallTimeSeries(TfrmMain_FRT& aMain) {
    // Set before the widgets are looked up, so OpenTimeSeriesOfPut works even if the map or the
    // menu is not found.
    GMain = &aMain;
    auto* view = aMain.findChild<TMapChartView*>(QStringLiteral("Chart"));
    auto* menu = aMain.findChild<QMenu*>(QStringLiteral("mnuAnalysis"));
    if (!view || !menu)
        return;
    auto* picker = new TWellPicker(aMain, *view);

    auto* action = new QAction(MainWindowWording("actTimeSeries", "Time series of a well…"), &aMain);
    action->setObjectName(QStringLiteral("actTimeSeries"));
    menu->addAction(action);
    const auto update = [&aMain, action] { action->setEnabled(Available(aMain)); };
    update();
    // The connection and the selection can change between two uses of the menu, so the state is
    // refreshed each time it opens.
    QObject::connect(menu, &QMenu::aboutToShow, action, update);
    QObject::connect(action, &QAction::triggered, picker, [picker] { picker->Start(); });

    // Without this policy the view does not emit customContextMenuRequested.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [&aMain, view](const QPoint& aPos) {
        if (!Available(aMain))
            return;
        const std::optional<int64_t> put = PutNear(aMain, *view, aPos);
        if (!put)
            return;
        QMenu context(view);
        QAction* open = context.addAction(MainWindowWording("TimeSeriesOfWell", "Time series of this well"));
        open->setObjectName(QStringLiteral("actTimeSeriesOfWell"));
        if (context.exec(view->mapToGlobal(aPos)) == open)
            Open(aMain, *put);
    });
}
