#pragma once

#include <QDateTime>
#include <QWidget>

class QLabel;

// The window shown while the main window starts; it stays at least MinimumShowMilliseconds.
class TfrmSplash : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmSplash";
    static constexpr int MinimumShowMilliseconds = 2000;

    explicit TfrmSplash(QWidget* aParent = nullptr);

    // Waits, with events running, until the window has been visible for the minimum time.
    void HoldUntilDone();
    // The milliseconds HoldUntilDone still has to wait at aNow.
    qint64 RemainingMilliseconds(const QDateTime& aNow) const;
    QDateTime ActivateTime() const { return FActivateTime; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormCreate();
    void FormActivate();

    // Not yet activated while this holds its initial value.
    QDateTime FActivateTime;
    QLabel* FImage1 = nullptr;
    QLabel* FlblApplicationTitle = nullptr;
    QLabel* FlblVersion = nullptr;
};
