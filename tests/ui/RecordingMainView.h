/*
 * Stands in for the main window so that a presenter can be tested without widgets. Calls from the
 * presenter are kept as the latest value, a counter or an ordered list, which a test reads
 * afterwards. Answers the presenter asks for come from public fields that the test fills
 * beforehand. Control also runs back: a new depth text goes straight to the presenter, so the two
 * must be linked first.
 */
#pragma once

#include "TMainPresenter.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// Records what the presenter shows and answers as the widgets would; setting a depth text runs the
// change handling, as a Qt edit does.
class RecordingView : public TMainView {
public:
    // Not owned, and used without a null check: set it before anything calls SetFilterDiepteText.
    TMainPresenter* Presenter = nullptr;
    TMainControlStates States;
    QString StofText;
    std::map<TJaarBox, QStringList> JaarItems;
    std::map<TJaarBox, int> JaarCurrent;
    std::map<TJaarBox, int> JaarLines;
    std::map<TDepthEdit, QString> DepthText;
    std::map<TDepthEdit, bool> DepthError;
    int TypeIndex = 0;
    int TreeRebuilds = 0;
    int Plots = 0;
    // Left empty, the chooser acts as cancelled; a value is handed back as the chosen ID.
    std::optional<int64_t> ChooserAnswer;
    std::optional<int64_t> ChooserCurrent;
    int ChooserRuns = 0;
    QString Reference = QStringLiteral("0.1");
    // Holds the focus requests in the order they came, so a test can check the last one as well as
    // their number.
    QStringList Focus;
    std::vector<TActionBox> Resets;
    int BusyEnds = 0;

    void ApplyControlStates(const TMainControlStates& aStates) override { States = aStates; }
    void SetStofEdit(const QString& aText) override { StofText = aText; }
    QString StofEditText() const override { return StofText; }
    void FillJaarBox(TJaarBox aBox, const QStringList& aItems, int aCurrent, int aLines) override {
        JaarItems[aBox] = aItems;
        JaarCurrent[aBox] = aCurrent;
        JaarLines[aBox] = aLines;
    }
    // The text is stored before the presenter is told, so reading it back during the change
    // handling gives the new text. The handling runs even when the text is the same as before.
    void SetFilterDiepteText(TDepthEdit aEdit, const QString& aText) override {
        DepthText[aEdit] = aText;
        Presenter->FilterDiepteChange(aEdit, aText);
    }
    QString FilterDiepteText(TDepthEdit aEdit) const override {
        // A lookup with find adds no entry, which this const method could not do anyway; an edit
        // that was never set reads as empty.
        const auto it = DepthText.find(aEdit);
        return it == DepthText.end() ? QString() : it->second;
    }
    void SetFilterDiepteError(TDepthEdit aEdit, bool aError) override { DepthError[aEdit] = aError; }
    int TypeMeetlocatieIndex() const override { return TypeIndex; }
    void SetTypeMeetlocatieIndex(int aIndex) override { TypeIndex = aIndex; }
    // Calls that only refresh the tree are not counted.
    void ShowMeetnetTree(const TMeetnetTree&, bool aRebuild) override { TreeRebuilds += aRebuild ? 1 : 0; }
    void PlotSelection() override { ++Plots; }
    void Repaint() override {}
    bool RunStofKiezer(std::optional<int64_t> aCurrentID, int64_t& aChosenID) override {
        ++ChooserRuns;
        ChooserCurrent = aCurrentID;
        // On cancel aChosenID stays untouched, but the run and the current ID have already been
        // recorded.
        if (!ChooserAnswer)
            return false;
        aChosenID = *ChooserAnswer;
        return true;
    }
    QString ReferentieWaardeText() const override { return Reference; }
    QString ReferentieNaam() const override { return QStringLiteral("Norm"); }
    void FocusReferentieWaarde() override { Focus.append(QStringLiteral("edtRefentieWaarde")); }
    QString ActionItemText(TActionBox, int aIndex) const override {
        return QStringLiteral("Item %1").arg(aIndex);
    }
    void ResetActionBox(TActionBox aBox) override { Resets.push_back(aBox); }
    void FocusChart() override { Focus.append(QStringLiteral("Chart")); }
    void CompleteActionArgs(TMainActionArgs&) override {}
    void BusyEnded() override { ++BusyEnds; }
};
