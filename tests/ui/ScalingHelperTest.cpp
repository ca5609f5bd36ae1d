/*
 * Checks that the scaling helper records the sizes of a form's controls when it is built and later
 * rescales single controls from those records. A small form supplies one control of each supported
 * kind, plus two that must not be recorded. Because the records are made in the constructor, the
 * form has to be complete before the helper is created.
 */
#include "Exception.h"
#include "TScalingHelper.h"
#include "TestSupport.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

struct ScalingForm {
    ScalingForm() {
        QPixmap glyph(16, 12);
        glyph.fill(Qt::red);
        button->setObjectName("btnZoom");
        button->setIcon(QIcon(glyph));
        plainButton->setObjectName("btnPlain");
        box->setObjectName("gbxLegend");
        QFont font = box->font();
        font.setPointSize(9);
        box->setFont(font);
        label->setObjectName("lblScale");
        label->setGeometry(10, 40, 60, 20);
        QPixmap picture(30, 20);
        picture.fill(Qt::blue);
        image->setObjectName("Image1");
        image->setPixmap(picture);
        panel->setObjectName("pnlSelectie");
    }
    // Must stay the first member: members are initialised in order of declaration, and the
    // controls below take the form as parent. The form also deletes them, so there is no
    // destructor.
    QWidget form;
    QPushButton* button = new QPushButton(&form);
    QPushButton* plainButton = new QPushButton(&form);
    QGroupBox* box = new QGroupBox(&form);
    QLabel* label = new QLabel(&form);
    QLabel* image = new QLabel(&form);
    QFrame* panel = new QFrame(&form);
};

TEST(ScalingHelperTest, RecordsDesignSizesAndRescales) {
    ScalingForm f;
    TScalingHelper helper(&f.form, 2.0);
    // Button, group box, label and image are recorded; the button without an icon and the frame
    // are not.
    ASSERT_EQ(helper.Items().size(), 4u);
    const TScalingHelperItem glyph = helper.GetItemByControl(f.button);
    EXPECT_EQ(glyph.Name, "btnZoom.Glyph");
    EXPECT_EQ(glyph.Size01, 16);
    EXPECT_EQ(glyph.Size02, 12);
    // Fonts and label geometry are divided by the helper's scale: 9 / 2 = 4.5, and the label width
    // 60 / 2 = 30. Pictures keep their own size, so the glyph stays 16 by 12.
    EXPECT_EQ(helper.GetItemByControl(f.box).Size01, 4.5);
    const TScalingHelperItem label = helper.GetItemByControl(f.label);
    EXPECT_EQ(label.Size01, 30);
    EXPECT_EQ(label.Size02, 10);
    EXPECT_EQ(label.Size03, 20);
    EXPECT_EQ(helper.GetItemByControl(f.image).Size01, 30);

    QWidget* control = f.box;
    helper.RescaleByControl(control, 3.0);
    EXPECT_EQ(f.box->font().pointSize(), 14); // 13.5 to even
    control = f.image;
    helper.RescaleByControl(control, 1.5);
    // Computed from the recorded 30 by 20: times 1.5 gives 45 by 30.
    EXPECT_EQ(f.image->pixmap().size(), QSize(45, 30));
    control = f.button;
    helper.RescaleByControl(control, 2.0);
    EXPECT_EQ(f.button->iconSize(), QSize(32, 24));
    // The icon's own picture must be scaled too, not just the size at which the button shows it.
    EXPECT_EQ(f.button->icon().availableSizes().value(0), QSize(32, 24));
}

TEST(ScalingHelperTest, Errors) {
    ScalingForm f;
    TScalingHelper helper(&f.form, 1.0);
    EXPECT_EQ(ExceptionMessage([&] { helper.GetItemByControl(f.panel); }), "Invalid control QFrame");
    EXPECT_EQ(ExceptionMessage([&] { helper.GetItemByControl(f.plainButton); }),
              "Invalid control QPushButton");
    // A label is a supported kind, but this one was added after the helper made its records, hence
    // a different message. As a local declared after the form, it is destroyed first and leaves
    // its parent in time.
    QLabel later(&f.form);
    later.setObjectName("lblLater");
    EXPECT_EQ(ExceptionMessage([&] { helper.GetItemByControl(&later); }),
              "Could not locate control=\"lblLater\"");
    EXPECT_THROW(TScalingHelper(nullptr, 1.0), EAssertionFailed);
    EXPECT_THROW(TScalingHelper(&f.form, 0.0), EAssertionFailed);
    QWidget* control = f.box;
    EXPECT_THROW(helper.RescaleByControl(control, -1.0), EAssertionFailed);
    // A positive scale passes the assertion, but 9 points times 1e12 fits no int, so a general
    // Exception is expected.
    EXPECT_THROW(helper.RescaleByControl(control, 1e12), Exception);
}

} // namespace
