/*
 * Checks how SetControlAccess turns one access state into visibility, enabling, read-only flags
 * and palette colours for a combo box, a button, a line edit and a tree. The first test walks the
 * same widgets through successive states, so each step also shows that the previous state is
 * undone. The others cover a callback that picks the colours and the combinations that must raise
 * an internal error.
 */
#include "ControlAccess.h"

#include "Exception.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Reads the Disabled group whatever state the widget is in, so a background set for the active
// group alone would not pass.
QColor Base(const QWidget& aWidget) {
    return aWidget.palette().color(QPalette::Disabled, QPalette::Base);
}

// Reads the Active group, also for a widget that is disabled at that moment.
QColor Font(const QWidget& aWidget) {
    return aWidget.palette().color(QPalette::Active, QPalette::Text);
}

} // namespace

TEST(ControlAccessTest, EachKindTakesItsStates) {
    QWidget parent;
    auto* box = new QComboBox(&parent);
    auto* button = new QPushButton(&parent);
    auto* edit = new QLineEdit(&parent);
    auto* tree = new QTreeWidget(&parent);
    // isVisible() is true only when the parent is shown as well; without this the visibility
    // checks below would fail.
    parent.show();

    SetControlAccess(box, TControlAccess::caReadOnly);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(Base(*box), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(Font(*box), QColor(0x60, 0x60, 0x60));
    // Going back to editable must undo the grey background as well as the disabling.
    SetControlAccess(box, TControlAccess::caEditable);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(Base(*box), QColor(Qt::white));
    SetControlAccess(box, TControlAccess::caHidden);
    EXPECT_FALSE(box->isVisible());

    SetControlAccess(button, TControlAccess::caReadOnly);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    SetControlAccess(button, TControlAccess::caEditable);
    EXPECT_TRUE(button->isEnabled());

    SetControlAccess(edit, TControlAccess::caReadOnly);
    // Read-only leaves a line edit enabled and sets its own read-only flag, whereas the box, the
    // button and the tree are disabled.
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(Base(*edit), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(Font(*edit), QColor(0x60, 0x60, 0x60));
    SetControlAccess(edit, TControlAccess::caEditableWithError);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(Base(*edit), QColor(Qt::red));
    EXPECT_EQ(Font(*edit), QColor(Qt::black));
    SetControlAccess(edit, TControlAccess::caEditable);
    EXPECT_EQ(Base(*edit), QColor(Qt::white));

    SetControlAccess(tree, TControlAccess::caReadOnly);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_EQ(Base(*tree), QColor(0xEA, 0xEA, 0xEA));
    // This state follows caReadOnly, so the tree is expected to be hidden and disabled at once.
    SetControlAccess(tree, TControlAccess::caHidden);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(tree->isEnabled());
}

TEST(ControlAccessTest, ColourCallbackChoosesTheEditColours) {
    QLineEdit edit;
    SetControlAccess(&edit, TControlAccess::caReadOnly,
                     [](TControlAccess, QColor& aBackground, QColor& aFont) {
                         // Both colours come in by reference. What is written here replaces the
                         // grey pair, while the edit still becomes read-only.
                         aBackground = Qt::white;
                         aFont = Qt::black;
                     });
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(Base(edit), QColor(Qt::white));
    EXPECT_EQ(Font(edit), QColor(Qt::black));
}

TEST(ControlAccessTest, StatesAKindLacksAreInternalErrors) {
    QComboBox box;
    QPushButton button;
    QTreeWidget tree;
    QLabel label;
    // The casts give the list one element type. The error state that the line edit accepts is
    // refused by these three.
    for (QWidget* control :
         {static_cast<QWidget*>(&box), static_cast<QWidget*>(&button), static_cast<QWidget*>(&tree)})
        EXPECT_TRUE(ExceptionMessage([&] {
                        SetControlAccess(control, TControlAccess::caEditableWithError);
                    }).startsWith(QStringLiteral("Internal error GUID=")));
    // A label is not a supported kind, so even caEditable is refused. The GUID after the prefix is
    // not compared.
    EXPECT_TRUE(ExceptionMessage([&] {
                    SetControlAccess(&label, TControlAccess::caEditable);
                }).startsWith(QStringLiteral("Internal error GUID=")));
}
