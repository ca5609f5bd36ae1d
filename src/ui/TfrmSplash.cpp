#include "TfrmSplash.h"

#include "Exception.h"
#include "Format.h"
#include "UiTexts.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QThread>

namespace {

const QDateTime NotActivated = QDateTime(QDate(1900, 1, 1), QTime(0, 0));

// The title picture: a cross-section of soil over groundwater.
QPixmap TitlePicture(const QSize& aSize) {
    QPixmap picture(aSize);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, aSize.height());
    sky.setColorAt(0.0, QColor(0xDD, 0xEE, 0xFA));
    sky.setColorAt(0.45, QColor(0xF4, 0xF8, 0xFB));
    sky.setColorAt(0.46, QColor(0xB8, 0x9A, 0x6E));
    sky.setColorAt(0.70, QColor(0x9C, 0x7E, 0x55));
    sky.setColorAt(0.71, QColor(0x5B, 0x8F, 0xC4));
    sky.setColorAt(1.0, QColor(0x2E, 0x5E, 0x96));
    painter.fillRect(picture.rect(), sky);
    return picture;
}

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
    FlblVersion->setText(
        Format("%s: %s", {LanguageText({ClassName, QStringLiteral("Version")}, QStringLiteral("Version")),
                          QString::number(FREATICA_VERSION_MAJOR)}));
    FlblVersion->adjustSize();
}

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
    const qint64 elapsed = FActivateTime.msecsTo(aNow);
    return elapsed < MinimumShowMilliseconds ? MinimumShowMilliseconds - elapsed : 0;
}

void TfrmSplash::HoldUntilDone() {
    Assert(FActivateTime != NotActivated, QStringLiteral("Splash Form is not activated"));
    repaint();
    const qint64 remaining = RemainingMilliseconds(QDateTime::currentDateTime());
    if (remaining > 0)
        QThread::msleep(static_cast<unsigned long>(remaining));
}
