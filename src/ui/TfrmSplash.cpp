/*
 * Builds the start window in code, without a form file, and keeps it up for a minimum time. The
 * first showEvent records the moment in FActivateTime, and HoldUntilDone waits for what is left of
 * the minimum counted from there. The window must therefore be shown before HoldUntilDone is
 * called.
 */
#include "TfrmSplash.h"

#include "Exception.h"
#include "Format.h"
#include "FreaticaPictures.h"
#include "TVersionInfo.h"
#include "UiTexts.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

const QDateTime NotActivated = QDateTime(QDate(1900, 1, 1), QTime(0, 0));

} // namespace

TfrmSplash::TfrmSplash(QWidget* aParent)
    : QWidget(aParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(502, 294);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(rect());
    FImage1 = new QLabel(panel);
    FImage1->setObjectName(QStringLiteral("Image1"));
    // One pixel of the 502 by 294 panel stays free on each side of the picture.
    FImage1->setGeometry(1, 1, 500, 292);
    FImage1->setPixmap(TitlePicture(QSize(500, 292)));
    FlblApplicationTitle = new QLabel(panel);
    FlblApplicationTitle->setObjectName(QStringLiteral("lblApplicationTitle"));
    FlblApplicationTitle->setGeometry(12, 16, 665, 29);
    QFont titleFont = font();
    titleFont.setPixelSize(24);
    titleFont.setItalic(true);
    FlblApplicationTitle->setFont(titleFont);
    FlblVersion = new QLabel(panel);
    FlblVersion->setObjectName(QStringLiteral("lblVersion"));
    FlblVersion->move(12, 64);
    FormCreate();
}

void TfrmSplash::FormCreate() {
    setWindowTitle(QApplication::applicationDisplayName());
    FActivateTime = NotActivated;
    FlblApplicationTitle->setText(
        LanguageText({ClassName, QStringLiteral("Caption")}, QStringLiteral("Freatica")));
    // The version number compiled in stands in while the TVersionInfo singleton does not exist.
    FlblVersion->setText(
        Format("%s: %s", {LanguageText({ClassName, QStringLiteral("Version")}, QStringLiteral("Version")),
                          TVersionInfo::Created() ? TVersionInfo::GetSingleton().MajorVersion()
                                                  : QString::number(FREATICA_VERSION_MAJOR)}));
    // The label was only moved, not sized, and no layout does it, so it takes the size of its text
    // here.
    FlblVersion->adjustSize();
}

// A later show leaves the recorded time alone, so the minimum counts from the first one.
void TfrmSplash::showEvent(QShowEvent* aEvent) {
    QWidget::showEvent(aEvent);
    // A splash window is never given the focus, so being shown is its activation.
    if (FActivateTime == NotActivated)
        FormActivate();
}

void TfrmSplash::FormActivate() {
    FActivateTime = QDateTime::currentDateTime();
}

qint64 TfrmSplash::RemainingMilliseconds(const QDateTime& aNow) const {
    // Shown for 500 ms, 1500 remain; after 2500 ms the answer is 0, not a negative number.
    const qint64 elapsed = FActivateTime.msecsTo(aNow);
    return elapsed < MinimumShowMilliseconds ? MinimumShowMilliseconds - elapsed : 0;
}

void TfrmSplash::HoldUntilDone() {
    Assert(FActivateTime != NotActivated, QStringLiteral("Splash Form is not activated"));
    // Paints at once, since the return below may come without any event loop having run.
    repaint();
    const qint64 remaining = RemainingMilliseconds(QDateTime::currentDateTime());
    if (remaining <= 0)
        return;
    // A timer, not a sleep: the windows keep painting while the splash stays up.
    QEventLoop wait;
    QTimer::singleShot(static_cast<int>(remaining), &wait, &QEventLoop::quit);
    wait.exec();
}
