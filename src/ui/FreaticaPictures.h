#pragma once

#include <QPixmap>
#include <QSize>

// The pictures the windows show, drawn by the program itself.

// The title picture of the splash and About windows: a cross-section of soil over groundwater.
QPixmap TitlePicture(const QSize& aSize);
// The small logo of the About window: a well reaching the groundwater.
QPixmap LogoPicture(const QSize& aSize);
// The flags of the language panel: 0 the Dutch flag, 1 the British flag.
QPixmap FlagPicture(int aIndex, const QSize& aSize = QSize(32, 25));
// The check pictures of the network tree: 0 unchecked, 1 checked, 2 partly checked.
QPixmap CheckPicture(int aState, int aSize = 13);
