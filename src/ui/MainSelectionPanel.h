#pragma once

#include "TMainPresenter.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Ui {
class TfrmMain_FRT;
}
class QComboBox;
class QLineEdit;
class QTreeWidgetItem;
class QWidget;
class TDACDatabase;

// The widgets of the main window's selection panel and action boxes as its presenter sets them: the
// access states of the window's controls, the substance edit, the year boxes, the depth edits, the
// type box, the network tree with its check pictures and the action boxes.
class TMainSelectionPanel {
public:
    explicit TMainSelectionPanel(Ui::TfrmMain_FRT& aUi) : ui(aUi) {}

    void ApplyControlStates(const TMainControlStates& aStates);
    void SetStofEdit(const QString& aText);
    void FillJaarBox(TJaarBox aBox, const QStringList& aItems, int aCurrentIndex, int aVisibleLines);
    QLineEdit* DepthEdit(TDepthEdit aEdit) const;
    // False when the edit held the text already: Qt then reports no change.
    bool SetFilterDiepteText(TDepthEdit aEdit, const QString& aText);
    void SetFilterDiepteError(TDepthEdit aEdit, bool aError);
    void SetTypeMeetlocatieIndex(int aIndex);
    void ShowMeetnetTree(const TMeetnetTree& aTree, bool aRebuild);
    // The tree item whose check picture lies at aPosition of the tree's viewport, or nullptr: only a
    // click on the picture changes a network's check state.
    QTreeWidgetItem* CheckPictureItemAt(const QPoint& aPosition) const;

    QComboBox* ActionBox(TActionBox aBox) const;
    // Items of the action boxes for which aExists is false cannot be chosen.
    void FillActionBoxStates(const std::function<bool(TActionBox, int)>& aExists);
    // Puts a box back on item 0 without running its change handler.
    void ResetActionBox(TActionBox aBox);
    // The reference box and the action boxes but registration back on item 0.
    void ResetActionCombos();
    void SetDroppedWidths();
    // The item's text in English, or empty without it.
    QString EnglishItemText(TActionBox aBox, int aIndex) const;
    // The panel as the first activation starts it: no period, no depths, the default reference value,
    // the action boxes on item 0 with their wide lists.
    void ResetForStart();

private:
    Ui::TfrmMain_FRT& ui;
    std::vector<QTreeWidgetItem*> FMeetnetItems;
};

inline constexpr TActionBox AllActionBoxes[] = {
    TActionBox::abDescriptiveStatistics, TActionBox::abSpatialDistribution,
    TActionBox::abTemporalDistribution, TActionBox::abRegistration, TActionBox::abExport};

// Shows the substance chooser on aDB modally over aParent, with aCurrent preselected; true with
// aChosen when it ended with OK.
bool RunStofKiezerDialog(QWidget* aParent, TDACDatabase* aDB, std::optional<int64_t> aCurrent,
                         int64_t& aChosen);
