/*
 * Carries out what the presenter decides on the widgets of the selection panel, and reads back
 * which tree item or action box is concerned. Code that sets a combo box often blocks its signals,
 * so that a change made by the program is not handled as a choice by the user. Two things are
 * remembered between calls: the depthError property on the depth edits, which links
 * SetFilterDiepteError with ApplyControlStates, and the tree items by node index, which lets
 * ShowMeetnetTree refresh pictures without a rebuild.
 */
#include "MainSelectionPanel.h"

#include "ui_TfrmMain_FRT.h"

#include "ControlAccess.h"
#include "Exception.h"
#include "Format.h"
#include "FreaticaPictures.h"
#include "TLanguagesManager.h"
#include "TfrmMain_FRT.h"
#include "TfrmStofKiezer.h"
#include "UiTexts.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeWidget>

#include <algorithm>

void TMainSelectionPanel::ApplyControlStates(const TMainControlStates& aStates) {
    // Read-only edits of this window look like editable ones; they only refuse typing.
    const TEditColourCallback editColours = [](TControlAccess aState, QColor& aBackground, QColor& aFont) {
        // Only the read-only state gets its colours replaced; for other states the callback leaves
        // both colours as they came in.
        if (aState == TControlAccess::caReadOnly) {
            aBackground = Qt::white;
            aFont = Qt::black;
        }
    };
    ui.actFileCloseDB->setEnabled(aStates.CloseDBEnabled);
    SetControlAccess(ui.edtStof, TControlAccess::caReadOnly, editColours);
    for (QWidget* control : {static_cast<QWidget*>(ui.cbxBeginJaar), static_cast<QWidget*>(ui.cbxEindJaar),
                             static_cast<QWidget*>(ui.cbxTypeMeetlocatie)})
        SetControlAccess(control, aStates.Selection);
    for (QLineEdit* edit : {ui.edtFilterDiepteBovenMMin, ui.edtFilterDiepteOnderMMax}) {
        // An edit with an invalid text keeps its red until the text is valid again.
        const bool error =
            edit->property("depthError").toBool() && aStates.DepthEdits == TControlAccess::caEditable;
        SetControlAccess(edit, error ? TControlAccess::caEditableWithError : aStates.DepthEdits, editColours);
    }
    SetControlAccess(ui.tvMeetnet, aStates.Selection);
    SetControlAccess(ui.btnResetSelections, aStates.Selection);
    SetControlAccess(ui.edtRefentieWaarde, aStates.Selection, editColours);
    for (QWidget* control : {ui.cbxReferentieWaarde, ui.cbxDescriptiveStatistics, ui.cbxSpatialDistribution,
                             ui.cbxTemporalDistribution, ui.cbxExport})
        SetControlAccess(control, aStates.Selection);
    // Registration follows its own state and not the selection's, so it is kept out of the loop
    // above.
    SetControlAccess(ui.cbxRegistration, aStates.Registration);
    ui.ActionMainMenuBar1->setEnabled(aStates.MenuEnabled);
    ui.pnlTaal->setEnabled(aStates.MenuEnabled);
}

void TMainSelectionPanel::SetStofEdit(const QString& aText) {
    ui.edtStof->setText(aText);
    ui.edtStof->setToolTip(aText);
    ui.edtStof->setCursorPosition(0);
    // The tag is set with the first non-empty text and is not taken back when the edit is emptied
    // later.
    if (!aText.isEmpty())
        ui.edtStof->setProperty("tag", 1);
}

void TMainSelectionPanel::FillJaarBox(TJaarBox aBox, const QStringList& aItems, int aCurrentIndex,
                                      int aVisibleLines) {
    QComboBox* box = aBox == TJaarBox::jbBeginJaar ? ui.cbxBeginJaar : ui.cbxEindJaar;
    // Clearing, filling and selecting would each be able to fire the box's change signal; the
    // blocker holds them back until the function returns.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(aItems);
    // An empty list can give a line count of 0, which is raised to 1.
    box->setMaxVisibleItems(std::max(1, aVisibleLines));
    box->setCurrentIndex(aCurrentIndex);
}

QLineEdit* TMainSelectionPanel::DepthEdit(TDepthEdit aEdit) const {
    return aEdit == TDepthEdit::deBovenMMin ? ui.edtFilterDiepteBovenMMin : ui.edtFilterDiepteOnderMMax;
}

bool TMainSelectionPanel::SetFilterDiepteText(TDepthEdit aEdit, const QString& aText) {
    QLineEdit* edit = DepthEdit(aEdit);
    if (edit->text() == aText)
        return false;
    edit->setText(aText);
    return true;
}

void TMainSelectionPanel::SetFilterDiepteError(TDepthEdit aEdit, bool aError) {
    QLineEdit* edit = DepthEdit(aEdit);
    // ApplyControlStates reads this property later; setting only the palette would lose the error
    // at its next call.
    edit->setProperty("depthError", aError);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, aError ? QColor(Qt::red) : QColor(Qt::white));
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
}

void TMainSelectionPanel::SetTypeMeetlocatieIndex(int aIndex) {
    const QSignalBlocker blocker(ui.cbxTypeMeetlocatie);
    ui.cbxTypeMeetlocatie->setCurrentIndex(aIndex);
}

// With aRebuild the items are made anew from the tree; without it only their check pictures
// change, which keeps the user's expanded branches and scroll position. A tree with other nodes
// therefore needs aRebuild.
void TMainSelectionPanel::ShowMeetnetTree(const TMeetnetTree& aTree, bool aRebuild) {
    QTreeWidget& tree = *ui.tvMeetnet;
    if (aRebuild) {
        tree.setUpdatesEnabled(false);
        tree.clear();
        // Clearing the widget has deleted the old items, so the stored pointers must be replaced
        // at once. Slots are found by node index, not by position on the screen.
        FMeetnetItems.assign(aTree.Count(), nullptr);
        // The order must give a parent before its children: a node with Parent 2 is hung under
        // FMeetnetItems[2], which has to exist by then.
        for (int index : aTree.TreeOrder()) {
            const TMeetnetNode& node = aTree.Node(index);
            auto* item = node.Parent < 0 ? new QTreeWidgetItem(&tree)
                                         : new QTreeWidgetItem(FMeetnetItems[node.Parent]);
            item->setText(0, node.Text);
            // The node index travels with the item, so a clicked item can be traced back to its
            // node.
            item->setData(0, Qt::UserRole, index);
            FMeetnetItems[index] = item;
        }
        if (!aTree.Roots().empty())
            FMeetnetItems[aTree.Roots().front()]->setExpanded(true);
        tree.setUpdatesEnabled(true);
    }
    // The second bound covers a refresh before the first rebuild, when no items are stored and the
    // loop does nothing.
    for (int index = 0; index < aTree.Count() && index < static_cast<int>(FMeetnetItems.size()); ++index)
        FMeetnetItems[index]->setIcon(0, QIcon(CheckPicture(aTree.Node(index).State)));
    tree.viewport()->update();
}

QTreeWidgetItem* TMainSelectionPanel::CheckPictureItemAt(const QPoint& aPosition) const {
    QTreeWidgetItem* item = ui.tvMeetnet->itemAt(aPosition);
    if (!item)
        return nullptr;
    const QRect row = ui.tvMeetnet->visualItemRect(item);
    const QSize icon = ui.tvMeetnet->iconSize();
    // The hit area is the icon plus 6 pixels over the full row height: an icon 16 wide gives 22
    // pixels from the row's left edge. A click further right, on the text, yields nullptr.
    const QRect picture(row.left(), row.top(), icon.width() + 6, row.height());
    return picture.contains(aPosition) ? item : nullptr;
}

QComboBox* TMainSelectionPanel::ActionBox(TActionBox aBox) const {
    switch (aBox) {
    case TActionBox::abDescriptiveStatistics:
        return ui.cbxDescriptiveStatistics;
    case TActionBox::abSpatialDistribution:
        return ui.cbxSpatialDistribution;
    case TActionBox::abTemporalDistribution:
        return ui.cbxTemporalDistribution;
    case TActionBox::abRegistration:
        return ui.cbxRegistration;
    case TActionBox::abExport:
        return ui.cbxExport;
    }
    // Reached only with a value outside the enumerators handled above.
    RaiseInternalError(QStringLiteral("0E4C3F1B-93A2-4B7E-8D6F-5A1C2B3D4E5F"));
}

void TMainSelectionPanel::FillActionBoxStates(const std::function<bool(TActionBox, int)>& aExists) {
    for (TActionBox box : AllActionBoxes) {
        // Single items can be disabled only through a QStandardItemModel, the model a QComboBox
        // has by default; a box with another model is left as it is.
        auto* model = qobject_cast<QStandardItemModel*>(ActionBox(box)->model());
        if (!model)
            continue;
        // Row 0 is skipped because it is the resting item the reset methods return to. The row
        // number is passed on as the item number, so row 3 asks for item 3.
        for (int row = 1; row < model->rowCount(); ++row)
            if (QStandardItem* item = model->item(row))
                item->setEnabled(aExists(box, row));
    }
}

void TMainSelectionPanel::ResetActionBox(TActionBox aBox) {
    QComboBox* box = ActionBox(aBox);
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(0);
}

void TMainSelectionPanel::ResetActionCombos() {
    // Registration is missing here on purpose of the interface: use ResetActionBox to put that box
    // back.
    for (QComboBox* box : {ui.cbxReferentieWaarde, ui.cbxDescriptiveStatistics, ui.cbxSpatialDistribution,
                           ui.cbxTemporalDistribution, ui.cbxExport}) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(0);
    }
}

void TMainSelectionPanel::SetDroppedWidths() {
    // The dropped-down lists are wider than the boxes, so long items stay readable.
    constexpr int DroppedWidth = 400;
    for (QComboBox* box :
         {ui.cbxDescriptiveStatistics, ui.cbxSpatialDistribution, ui.cbxTemporalDistribution, ui.cbxExport})
        box->view()->setMinimumWidth(DroppedWidth);
}

QString TMainSelectionPanel::EnglishItemText(TActionBox aBox, int aIndex) const {
    if (!TLanguagesManager::Created())
        return QString();
    TLanguagesManager& languages = TLanguagesManager::GetSingleton();
    // The position is -1 when the language is not in the list, and the result is then empty. For
    // item 2 of cbxExport the id ends in "cbxExport.Item2".
    const int english = static_cast<int>(languages.GetLanguages().indexOf(QStringLiteral("English, UK")));
    const QString id =
        Format("%s.%s.Item%d", {TfrmMain_FRT::ClassName, ActionBox(aBox)->objectName(), aIndex});
    return english >= 0 ? languages.TextIn(id, english) : QString();
}

void TMainSelectionPanel::ResetForStart() {
    ResetActionCombos();
    SetDroppedWidths();
    ui.edtRefentieWaarde->setText(QStringLiteral("0.1"));
    // No signals are blocked for these clears, unlike in FillJaarBox, so handlers connected to the
    // boxes and edits can run during the reset.
    ui.cbxBeginJaar->clear();
    ui.cbxEindJaar->clear();
    ui.edtFilterDiepteBovenMMin->clear();
    ui.edtFilterDiepteOnderMMax->clear();
}

bool RunStofKiezerDialog(QWidget* aParent, TDACDatabase* aDB, std::optional<int64_t> aCurrent,
                         int64_t& aChosen) {
    TfrmStofKiezer chooser(aParent);
    chooser.SetDB(aDB);
    chooser.setWindowTitle(
        LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName),
                      QString::fromLatin1(TfrmStofKiezer::ClassName), QStringLiteral("Caption")},
                     QStringLiteral("Choose a substance")));
    // The preselection must be made before exec, which does not return until the dialog closes.
    if (aCurrent)
        chooser.SetItemOld(*aCurrent);
    // On any end but OK aChosen keeps the value the caller gave it.
    if (chooser.exec() != QDialog::Accepted)
        return false;
    aChosen = chooser.ItemNewID();
    return true;
}
