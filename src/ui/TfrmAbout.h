#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAbout;
}
class TDACDatabase;

// The About window: program title, developers, program version, database version and build date.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmAbout";

    explicit TfrmAbout(QWidget* aParent = nullptr);
    ~TfrmAbout() override;

    void SetDB(TDACDatabase* aDB) { FDB = aDB; }
    // Fills the window; runs on every activation.
    void FormActivate();

protected:
    void showEvent(QShowEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    std::unique_ptr<Ui::TfrmAbout> ui;
    TDACDatabase* FDB = nullptr;
};
