#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmDisclaimer;
}

// The disclaimer in the current language, read from the text file beside the program.
class TfrmDisclaimer : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmDisclaimer";

    // aProgramFolder holds the disclaimer files; empty means the folder of the running program.
    explicit TfrmDisclaimer(const QString& aProgramFolder = QString(), QWidget* aParent = nullptr);
    ~TfrmDisclaimer() override;

    // Reads the file of the current language; a missing file raises with the not-found message, which
    // the window also shows.
    void FormActivate();
    QString DisclaimerText() const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    std::unique_ptr<Ui::TfrmDisclaimer> ui;
    QString FProgramFolder;
};
