#include "MainWindowSizing.h"

#include <gtest/gtest.h>

TEST(MainWindowSizingTest, TheMapKeepsItsProportions) {
    // A map of 536 x 688 in a window of 1058 x 713.
    const TMapMargins margins{1058 - 536, 713 - 688, 688.0 / 536.0};
    // A wide screen: the window takes the full height and is centred across.
    const QRect wide = MaximisedGeometry(QRect(0, 0, 1920, 1040), margins);
    EXPECT_EQ(wide.height(), 1040);
    EXPECT_EQ(wide.width(), RoundHalfEven((1040 - 25) / margins.HeightWidthRatio) + 522);
    EXPECT_EQ(wide.left(), (1920 - wide.width()) / 2);
    // A tall screen: the full width, centred down.
    const QRect tall = MaximisedGeometry(QRect(0, 0, 1000, 1800), margins);
    EXPECT_EQ(tall.width(), 1000);
    EXPECT_EQ(tall.height(), RoundHalfEven((1000 - 522) * margins.HeightWidthRatio) + 25);
    EXPECT_EQ(tall.top(), (1800 - tall.height()) / 2);

    // Dragging sideways sets the height, dragging up or down alone sets the width.
    EXPECT_EQ(ConstrainedSize(QSize(1058, 713), QSize(1208, 713), margins),
              QSize(1208, RoundHalfEven(686 * margins.HeightWidthRatio) + 25));
    EXPECT_EQ(ConstrainedSize(QSize(1058, 713), QSize(1058, 813), margins),
              QSize(RoundHalfEven(788 / margins.HeightWidthRatio) + 522, 813));
    EXPECT_EQ(ConstrainedSize(QSize(1058, 713), QSize(1058, 713), margins), QSize(1058, 713));
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
}
