/*
 * Computes window sizes that keep the map's height-to-width ratio. The ratio holds for the map
 * alone, so the margins are subtracted before scaling and added back afterwards.
 */
#include "MainWindowSizing.h"

#include <cmath>

// Halves go to the even neighbour under the default floating-point rounding mode: 2.5 gives 2 and
// 3.5 gives 4.
int32_t RoundHalfEven(double aValue) {
    return static_cast<int32_t>(std::nearbyint(aValue));
}

QRect MaximisedGeometry(const QRect& aClient, const TMapMargins& aMargins) {
    int32_t width = aClient.width();
    int32_t height = aClient.height();
    const int32_t desiredHeight =
        RoundHalfEven((width - aMargins.Horizontal) * aMargins.HeightWidthRatio) + aMargins.Vertical;
    // Full width would be too tall, so the height leads. With a client of 1920 x 1080, margins 20
    // and 80 and ratio 1.25, the desired height is 2455; the width becomes 1000 / 1.25 + 20 = 820,
    // placed 550 from the left.
    if (height < desiredHeight) {
        width = RoundHalfEven((height - aMargins.Vertical) / aMargins.HeightWidthRatio) + aMargins.Horizontal;
        return QRect(aClient.left() + (aClient.width() - width) / 2, aClient.top(), width, height);
    }
    height = desiredHeight;
    return QRect(aClient.left(), aClient.top() + (aClient.height() - height) / 2, width, height);
}

// When both sides changed, the width wins and the dragged height is replaced.
QSize ConstrainedSize(const QSize& aOld, const QSize& aNew, const TMapMargins& aMargins) {
    QSize corrected = aNew;
    if (aNew.width() != aOld.width())
        corrected.setHeight(RoundHalfEven((aNew.width() - aMargins.Horizontal) * aMargins.HeightWidthRatio) +
                            aMargins.Vertical);
    else if (aNew.height() != aOld.height())
        corrected.setWidth(RoundHalfEven((aNew.height() - aMargins.Vertical) / aMargins.HeightWidthRatio) +
                           aMargins.Horizontal);
    return corrected;
}
