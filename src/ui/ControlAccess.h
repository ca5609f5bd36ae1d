#pragma once

#include "ControlAccessState.h"

#include <QColor>

#include <functional>

class QWidget;

// Chooses the colours of an edit for a state instead of the standard ones.
using TEditColourCallback = std::function<void(TControlAccess aState, QColor& aBackground, QColor& aFont)>;

// Puts a drop-down box, button, edit or tree in aState. A state its kind does not have, or a control
// of another kind, is an internal error.
void SetControlAccess(QWidget* aControl, TControlAccess aState, const TEditColourCallback& aEditColours = {});

// The standard colours of the read-only state.
inline const QColor ReadOnlyBackground{0xEA, 0xEA, 0xEA};
inline const QColor ReadOnlyFont{0x60, 0x60, 0x60};
