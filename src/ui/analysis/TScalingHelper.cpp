/*
 * Records the sizes of a form's controls once and later resizes controls to a given form size
 * factor. The constructor walks the form and stores an item per supported control under its object
 * name; RescaleByControl() finds that item again and multiplies it by the new factor. As the
 * stored sizes are the base each time, factors are absolute and rounding does not add up over
 * repeated calls. The controls must therefore exist, and have their names and pictures, before the
 * helper is made.
 */
#include "TScalingHelper.h"

#include "Exception.h"
#include "Format.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <limits>

namespace {

enum class TControlKind { ckButtonWithIcon, ckGroupBox, ckImage, ckLabel, ckOther };

// The kind is worked out afresh on each call from the control's present state: a button without an
// icon counts as ckOther, and a QLabel is an image only while it holds a pixmap.
TControlKind KindOf(const QWidget* aControl) {
    if (auto* button = qobject_cast<const QAbstractButton*>(aControl); button && !button->icon().isNull())
        return TControlKind::ckButtonWithIcon;
    if (qobject_cast<const QGroupBox*>(aControl))
        return TControlKind::ckGroupBox;
    if (auto* label = qobject_cast<const QLabel*>(aControl))
        return label->pixmap().isNull() ? TControlKind::ckLabel : TControlKind::ckImage;
    return TControlKind::ckOther;
}

// The icon's own picture size, as it was loaded.
QSize IconSize(const QAbstractButton* aButton) {
    // The first size the icon offers is used; an icon that lists none falls back to the size set
    // on the button.
    const QList<QSize> sizes = aButton->icon().availableSizes();
    return sizes.isEmpty() ? aButton->iconSize() : sizes.front();
}

// Rounding to the nearest integer with halves to even; a result outside 32 bits is a range error.
int RoundToInt(double aValue) {
    const double rounded = std::nearbyint(aValue);
    // The test is written as a negation so that NaN, which fails both comparisons, is also
    // reported. In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        throw Exception(Format("%s.%s : Range check error (%g)",
                               {TScalingHelper::ClassName, "RescaleByControl", aValue}));
    return static_cast<int>(rounded);
}

QPixmap Stretched(const QPixmap& aPicture, const QSize& aSize) {
    QPixmap result(aSize);
    // A new pixmap has undefined content, so it is cleared before a picture with transparent parts
    // is drawn on it. The picture fills the whole target, without keeping its proportions.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(result.rect(), aPicture);
    return result;
}

} // namespace

TScalingHelper::TScalingHelper(const QWidget* aForm, double aFormSizeFactor) {
    Assert(aForm != nullptr, Format("%s.%s : Form not assigned", {ClassName, "Create"}));
    Assert(aFormSizeFactor > 0,
           Format("%s.%s : FormSizeFactor must be greater than 0", {ClassName, "Create"}));
    // The search is recursive, so controls inside group boxes and panels are recorded too.
    for (const QWidget* control : aForm->findChildren<QWidget*>()) {
        TScalingHelperItem item;
        switch (KindOf(control)) {
        case TControlKind::ckButtonWithIcon: {
            const QSize size = IconSize(static_cast<const QAbstractButton*>(control));
            // Picture sizes are stored undivided, as they come from the picture and not from the
            // form's layout. The suffix must match the one in GetItemByControl().
            item = {control->objectName() + QStringLiteral(".Glyph"), double(size.width()),
                    double(size.height())};
            break;
        }
        case TControlKind::ckGroupBox:
            // Dividing by the current factor gives the size at factor 1: a 12 point font on a form
            // at 1.5 is stored as 8.
            item = {control->objectName(), control->font().pointSizeF() / aFormSizeFactor};
            break;
        case TControlKind::ckLabel:
            item = {control->objectName(), control->width() / aFormSizeFactor,
                    control->height() / aFormSizeFactor, control->y() / aFormSizeFactor};
            break;
        case TControlKind::ckImage: {
            const QPixmap picture = static_cast<const QLabel*>(control)->pixmap();
            item = {control->objectName(), double(picture.width()), double(picture.height())};
            break;
        }
        case TControlKind::ckOther:
            continue;
        }
        FControlDesignProps.push_back(item);
    }
}

TScalingHelperItem TScalingHelper::GetItemByControl(const QWidget* aControl) const {
    Assert(aControl != nullptr, Format("%s.%s : Control not assigned", {ClassName, "GetItemByControl"}));
    QString key;
    switch (KindOf(aControl)) {
    case TControlKind::ckButtonWithIcon:
        key = aControl->objectName() + QStringLiteral(".Glyph");
        break;
    case TControlKind::ckGroupBox:
    case TControlKind::ckLabel:
    case TControlKind::ckImage:
        key = aControl->objectName();
        break;
    case TControlKind::ckOther:
        throw Exception(Format("Invalid control %s", {aControl->metaObject()->className()}));
    }
    // The first match wins, so controls that share a name also share the sizes of the one recorded
    // first.
    for (const TScalingHelperItem& item : FControlDesignProps)
        if (item.Name == key)
            return item;
    throw Exception(Format("Could not locate control=\"%s\"", {key}));
}

// Labels and unsupported controls are left as they are, without an error. A supported control that
// was not recorded makes GetItemByControl() throw before anything is changed.
void TScalingHelper::RescaleByControl(QWidget*& aControl, double aFormSizeFactor) {
    Assert(aControl != nullptr, Format("%s.%s : Control not assigned", {ClassName, "RescaleByControl"}));
    Assert(aFormSizeFactor > 0,
           Format("%s.%s : FormSizeFactor must be greater than 0", {ClassName, "RescaleByControl"}));
    switch (KindOf(aControl)) {
    case TControlKind::ckGroupBox: {
        const TScalingHelperItem item = GetItemByControl(aControl);
        QFont font = aControl->font();
        font.setPointSize(RoundToInt(item.Size01 * aFormSizeFactor));
        aControl->setFont(font);
        break;
    }
    case TControlKind::ckButtonWithIcon: {
        auto* button = static_cast<QAbstractButton*>(aControl);
        const TScalingHelperItem item = GetItemByControl(aControl);
        const QSize size(RoundToInt(item.Size01 * aFormSizeFactor),
                         RoundToInt(item.Size02 * aFormSizeFactor));
        const QSize current = IconSize(button);
        // The picture already has the wanted size, so it is not drawn again.
        if (current == size)
            return;
        button->setIcon(QIcon(Stretched(button->icon().pixmap(current), size)));
        // Qt does not draw an icon larger than the button's icon size, so this has to grow with
        // the picture. A glyph recorded at 16 pixels becomes 24 at factor 1.5, and a later call
        // with 2 makes it 32, not 48.
        button->setIconSize(size);
        break;
    }
    case TControlKind::ckImage: {
        auto* image = static_cast<QLabel*>(aControl);
        const TScalingHelperItem item = GetItemByControl(aControl);
        const QSize size(RoundToInt(item.Size01 * aFormSizeFactor),
                         RoundToInt(item.Size02 * aFormSizeFactor));
        if (image->pixmap().size() == size)
            return;
        image->setPixmap(Stretched(image->pixmap(), size));
        break;
    }
    case TControlKind::ckLabel:
    case TControlKind::ckOther:
        break;
    }
}
