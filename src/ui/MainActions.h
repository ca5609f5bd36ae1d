#pragma once

#include "TMainActionArgs.h"

// The action of item aItem (1-based) of a box, or an empty function while that action does not
// exist yet; the main window disables the items whose action is empty.
TMainAction FindMainAction(TActionBox aBox, int aItem);
