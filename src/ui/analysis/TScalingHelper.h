#pragma once

#include <QString>

#include <vector>

class QWidget;

// The design size of one control: for a button with an icon ("<name>.Glyph") the icon's width and
// height; for a group box its font size; for a label its width, height and top; for an image (a label
// showing a picture) the picture's width and height. Sizes that depend on the screen are stored divided
// by the window's scale factor at creation.
struct TScalingHelperItem {
    QString Name;
    double Size01 = 0.0;
    double Size02 = 0.0;
    double Size03 = 0.0;
};

// Keeps the design sizes of a window's buttons with icons, group boxes, labels and images, so that they
// can be scaled again when the window moves to a screen with another scale factor.
class TScalingHelper {
public:
    static constexpr const char* ClassName = "TScalingHelper";

    // The form must be assigned and the factor greater than 0.
    TScalingHelper(const QWidget* aForm, double aFormSizeFactor);

    // The item of a button with an icon, a group box, a label or an image; any other control raises
    // "Invalid control <class>", a control without an item "Could not locate control="<key>"".
    TScalingHelperItem GetItemByControl(const QWidget* aControl) const;
    // Sets a group box's font size, or a button's icon or an image's picture, to its design size times
    // aFormSizeFactor; other controls are left alone.
    void RescaleByControl(QWidget*& aControl, double aFormSizeFactor);

    const std::vector<TScalingHelperItem>& Items() const { return FControlDesignProps; }

private:
    std::vector<TScalingHelperItem> FControlDesignProps;
};
