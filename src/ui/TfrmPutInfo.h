#pragma once

#include "LanguageChange.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace Ui {
class TfrmPutInfo;
}
class QPushButton;
class TDACDatabase;
class TdciPut;

// The descriptive data of one well in a small tool window: a grid of labels and values, made anew for
// every click on the map and filled once.
class TfrmPutInfo : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmPutInfo";
    static constexpr int RowCount = 11;
    // The room the time-series button takes below the grid.
    static constexpr int TimeSeriesButtonHeight = 30;

    explicit TfrmPutInfo(QWidget* aParent = nullptr);
    ~TfrmPutInfo() override;

    // Fills the grid: the row labels and the values of aPut. aPutEigenaar is the owner code,
    // aMeetnetCodes the codes of the well's networks in network ID order; a water-company well shows
    // "*" for its coordinates.
    void SetPutInfo(const TdciPut* aPut, const QString& aPutEigenaar, const QStringList& aMeetnetCodes,
                    bool aWaterbedrijfPut);

protected:
    // A language switch re-translates the labels and the location type.
    void changeEvent(QEvent* aEvent) override;

private:
    void FormCreate();
    void ApplyTranslatedTexts();
    void SetValue(int aRow, const QString& aText);

    std::unique_ptr<Ui::TfrmPutInfo> ui;
    // The well's location type once a well is shown; -1 before.
    int32_t FTypeBron = -1;
    TLanguageFollower FLanguage;
    QPushButton* FbtnTijdreeks = nullptr;
    int64_t FPutID = 0;
};

// The network codes as one comma text: a code holding a blank, a comma or a double quote is enclosed
// in double quotes with its inner double quotes doubled.
QString MeetnetCodesCommaText(const QStringList& aMeetnetCodes);

// A window filled with the data of the well at (aXRD, aYRD) in aDatabase, not yet shown; of two wells
// at one position the one with the lowest ID. No well there raises the "Could not find" message.
std::unique_ptr<TfrmPutInfo> CreatePutInfo(int32_t aXRD, int32_t aYRD, TDACDatabase* aDatabase);

// Shows the data of the well at (aXRD, aYRD) modally; returns when the user has closed the window.
void ShowPutInfo(int32_t aXRD, int32_t aYRD, TDACDatabase* aDatabase);
