#pragma once

#include <QDialog>

#include <memory>

class QCloseEvent;
class QShowEvent;

namespace Ui {
class TfrmDBUpdateLog;
}

// The log of an upgrade: lines appear while the upgrade runs; only then can the user close it with
// "Continue opening this database".
class TfrmDBUpdateLog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmDBUpdateLog";

    explicit TfrmDBUpdateLog(QWidget* aParent = nullptr);
    ~TfrmDBUpdateLog() override;

    void SetCaption(const QString& aCaption) { setWindowTitle(aCaption); }
    // Caption "Database update log for %s...".
    void SetApplicationTitle(const QString& aApplicationTitle);
    // The start line of a step, or when finished its success or failure line.
    void AddLine(int aTargetDBVersion, int aCurrentDBVersion, const QString& aText, bool aUpdateFinished);
    // Appends aLine, shows the window without waiting and lets it repaint.
    void AppendLine(const QString& aLine);
    // Hides the window, enables btnClose and shows the log modally.
    void ShowModalToClose();

    // Escape and the window's close button go through the close handling.
    void reject() override;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void FormActivate();
    bool FormCloseQuery() const;

    std::unique_ptr<Ui::TfrmDBUpdateLog> FUi;
};
