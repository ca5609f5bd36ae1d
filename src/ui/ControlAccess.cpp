/*
 * Puts a control in an access state by setting its visibility, its enabled or read-only flag and,
 * except for buttons, its colours. SetControlAccess finds the kind of control and passes it to the
 * function for that kind, which picks the state in a switch. Hiding returns early and leaves the
 * colours as they were. Only an edit accepts caEditableWithError; for the other kinds that case
 * leaves the switch and reaches RaiseInternalError, whose text differs per place and so tells them
 * apart.
 */
#include "ControlAccess.h"

#include "Exception.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>

namespace {

// Sets all three colour groups, because a disabled box or tree is painted from the Disabled group
// and would not show a colour set for the active one alone. A null aFont leaves the text colours
// of the palette unchanged.
void SetColours(QWidget* aControl, const QColor& aBackground, const QColor* aFont) {
    QPalette palette = aControl->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, aBackground);
        palette.setColor(group, QPalette::Button, aBackground);
        if (aFont) {
            palette.setColor(group, QPalette::Text, *aFont);
            palette.setColor(group, QPalette::ButtonText, *aFont);
        }
    }
    aControl->setPalette(palette);
    aControl->setAutoFillBackground(true);
}

void SetBox(QComboBox* aBox, TControlAccess aState) {
    switch (aState) {
    case TControlAccess::caHidden:
        aBox->setVisible(false);
        return;
    case TControlAccess::caReadOnly:
        aBox->setVisible(true);
        aBox->setEnabled(false);
        SetColours(aBox, ReadOnlyBackground, &ReadOnlyFont);
        return;
    case TControlAccess::caEditable:
        aBox->setVisible(true);
        aBox->setEnabled(true);
        {
            // SetColours takes the font colour by address, so it needs a named object.
            const QColor black(Qt::black);
            SetColours(aBox, Qt::white, &black);
        }
        return;
    case TControlAccess::caEditableWithError:
        break;
    }
    RaiseInternalError(QStringLiteral("3B1F6A52-8C0E-4D71-9E3A-5F2C7B8D1A40"));
}

void SetButton(QAbstractButton* aButton, TControlAccess aState) {
    switch (aState) {
    case TControlAccess::caHidden:
        aButton->setVisible(false);
        return;
    case TControlAccess::caReadOnly:
        aButton->setVisible(true);
        aButton->setEnabled(false);
        return;
    case TControlAccess::caEditable:
        aButton->setVisible(true);
        aButton->setEnabled(true);
        return;
    case TControlAccess::caEditableWithError:
        break;
    }
    RaiseInternalError(QStringLiteral("A7D25E90-41B3-4C8F-B6E1-0D9F3C5A2E17"));
}

void SetEdit(QLineEdit* aEdit, TControlAccess aState, const TEditColourCallback& aEditColours) {
    QColor background;
    QColor font(Qt::black);
    switch (aState) {
    case TControlAccess::caHidden:
        aEdit->setVisible(false);
        return;
    case TControlAccess::caReadOnly:
        // A read-only edit stays enabled, unlike a read-only box or tree, so its text can still be
        // selected and copied.
        aEdit->setReadOnly(true);
        background = ReadOnlyBackground;
        font = ReadOnlyFont;
        break;
    case TControlAccess::caEditable:
        aEdit->setReadOnly(false);
        background = Qt::white;
        break;
    case TControlAccess::caEditableWithError:
        aEdit->setReadOnly(false);
        background = Qt::red;
        break;
    }
    aEdit->setVisible(true);
    aEdit->setEnabled(true);
    // The callback receives the standard colours by reference and may replace either or leave
    // both. A hidden edit has already returned and does not get here.
    if (aEditColours)
        aEditColours(aState, background, font);
    SetColours(aEdit, background, &font);
}

void SetTree(QTreeWidget* aTree, TControlAccess aState) {
    switch (aState) {
    case TControlAccess::caHidden:
        aTree->setEnabled(false);
        aTree->setVisible(false);
        return;
    case TControlAccess::caReadOnly:
        aTree->setVisible(true);
        aTree->setEnabled(false);
        SetColours(aTree, ReadOnlyBackground, nullptr);
        return;
    case TControlAccess::caEditable:
        aTree->setVisible(true);
        aTree->setEnabled(true);
        SetColours(aTree, Qt::white, nullptr);
        return;
    case TControlAccess::caEditableWithError:
        break;
    }
    RaiseInternalError(QStringLiteral("E4C8B1D3-7A26-4F95-8D0B-62A1F3E9C5B8"));
}

} // namespace

void SetControlAccess(QWidget* aControl, TControlAccess aState, const TEditColourCallback& aEditColours) {
    // The casts also match derived classes, so a check box is handled as a button. A null pointer
    // fails every cast and ends in the internal error, like a control of an unsupported kind.
    if (auto* box = qobject_cast<QComboBox*>(aControl))
        SetBox(box, aState);
    else if (auto* button = qobject_cast<QAbstractButton*>(aControl))
        SetButton(button, aState);
    else if (auto* edit = qobject_cast<QLineEdit*>(aControl))
        SetEdit(edit, aState, aEditColours);
    else if (auto* tree = qobject_cast<QTreeWidget*>(aControl))
        SetTree(tree, aState);
    else
        RaiseInternalError(QStringLiteral("5D93F0A8-2B6C-4E17-A4F1-C8E07B3D9A62"));
}
