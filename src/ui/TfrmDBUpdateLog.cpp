/*
 * Shows the progress of a database upgrade line by line, then waits for the user to close it.
 * AddLine builds a text and AppendLine shows it without blocking; ShowModalToClose comes last. The
 * enabled state of btnClose doubles as the permission to close: closeEvent and reject do nothing
 * while it is disabled.
 */
#include "TfrmDBUpdateLog.h"

#include "TDBUpdateLog.h"
#include "ui_TfrmDBUpdateLog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScrollBar>

TfrmDBUpdateLog::TfrmDBUpdateLog(QWidget* aParent)
    : QDialog(aParent), FUi(std::make_unique<Ui::TfrmDBUpdateLog>()) {
    FUi->setupUi(this);
    connect(FUi->btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TfrmDBUpdateLog::~TfrmDBUpdateLog() = default;

void TfrmDBUpdateLog::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    FormActivate();
}

void TfrmDBUpdateLog::FormActivate() {
    // The newest line stays in view.
    FUi->MemoLog->verticalScrollBar()->setValue(FUi->MemoLog->verticalScrollBar()->maximum());
}

void TfrmDBUpdateLog::SetApplicationTitle(const QString& aApplicationTitle) {
    SetCaption(TDBUpdateLog::CaptionText(aApplicationTitle));
}

void TfrmDBUpdateLog::AddLine(int aTargetDBVersion, int aCurrentDBVersion, const QString& aText,
                              bool aUpdateFinished) {
    AppendLine(TDBUpdateLog::LineText(aTargetDBVersion, aCurrentDBVersion, aText, aUpdateFinished));
}

void TfrmDBUpdateLog::AppendLine(const QString& aLine) {
    FUi->MemoLog->appendPlainText(aLine);
    FUi->MemoLog->verticalScrollBar()->setValue(FUi->MemoLog->verticalScrollBar()->maximum());
    show();
    // The caller's work holds up the event loop, so pending events are run here to paint the line.
    // Clicks and keys arrive too, and FormCloseQuery then refuses an early close.
    QCoreApplication::processEvents();
}

void TfrmDBUpdateLog::ShowModalToClose() {
    // Qt applies a change of modality only when a window is shown anew, so it is hidden before
    // exec().
    hide();
    FUi->btnClose->setEnabled(true);
    exec();
}

bool TfrmDBUpdateLog::FormCloseQuery() const {
    return FUi->btnClose->isEnabled();
}

void TfrmDBUpdateLog::closeEvent(QCloseEvent* aEvent) {
    if (FormCloseQuery())
        QDialog::closeEvent(aEvent);
    else
        aEvent->ignore();
}

void TfrmDBUpdateLog::reject() {
    if (FormCloseQuery())
        QDialog::reject();
}
