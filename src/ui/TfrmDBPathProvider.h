#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCloseEvent;
class QKeyEvent;
class QShowEvent;

namespace Ui {
class TfrmDBPathProvider;
}

// The choice window of the database file provider: the reason in memoError, two options in rgDBOption.
// Its texts are English and it is not translated.
class TfrmDBPathProvider : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmDBPathProvider";

    explicit TfrmDBPathProvider(QWidget* aParent = nullptr);
    ~TfrmDBPathProvider() override;

    bool NewFileFromTemplate() const { return FNewFileFromTemplate; }
    void SetNewFileFromTemplate(bool aValue) { FNewFileFromTemplate = aValue; }
    // A third option: a demo database to explore the program.
    void SetDemoOffered(bool aValue) { FDemoOffered = aValue; }
    // Adds one line to memoError; "\r" and "\r\n" are line breaks.
    void AddReason(const QString& aText);
    // The selected option, -1 when none.
    int ItemIndex() const;
    QDialog::DialogCode ModalResult() const { return FModalResult; }

    // Escape and the window's close button go through the close handling.
    void reject() override;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    void FormCreate();
    void FormActivate();
    void btnOKClick();
    void btnCancelClick();
    void rgDBOptionClick();
    void UpdateOKEnabled();

    std::unique_ptr<Ui::TfrmDBPathProvider> FUi;
    QButtonGroup* FOptions = nullptr;
    bool FFormActivated = false;
    QDialog::DialogCode FModalResult = QDialog::Rejected;
    bool FNewFileFromTemplate = false;
    bool FDemoOffered = false;
};
