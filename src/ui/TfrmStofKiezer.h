#pragma once

#include "LanguageChange.h"
#include "TStofKiezerData.h"

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TfrmStofKiezer;
}
class TDACDatabase;

// The substance chooser: every substance with values, a filter and the count of rows shown; the
// user picks one.
class TfrmStofKiezer : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmStofKiezer";

    explicit TfrmStofKiezer(QWidget* aParent = nullptr);
    ~TfrmStofKiezer() override;

    void SetDB(TDACDatabase* aDB);
    void SetItemOld(int64_t aItemOldID);
    int64_t ItemNewID() const { return FItemNewID; }
    // Rows instead of the database's, for tests.
    void SetRows(std::vector<TData> aRows);
    const TStofKiezerData& Data() const { return FData; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    // A language switch re-translates the window and reads the substances in the new language.
    void changeEvent(QEvent* aEvent) override;

private:
    void FormCreate();
    void FormActivate();
    void ApplyTranslatedTexts();
    void SetGridHeaders();
    void edtFilterChange(const QString& aText);
    void gridSelectCell(int aRow, int aColumn);
    void gridDblClick();
    void btnOKClick();
    void btnCancelClick();
    void UpdateCount();
    void FillGrid();

    std::unique_ptr<Ui::TfrmStofKiezer> ui;
    bool FStateActivating = true;
    TStofKiezerData FData;
    int64_t FItemOldID = 0;
    bool FItemOldIDSet = false;
    int64_t FItemNewID = 0;
    TDACDatabase* FDBNotOwned = nullptr;
    bool FRowsGiven = false;
    TLanguageFollower FLanguage;
};
