#pragma once

// The texts moved beside the logic without widgets; this keeps the old place working.
#include "core/UiTexts.h"
