#pragma once

// The points moved beside the logic without widgets; this keeps the old place working.
#include "core/XY_RD_Points.h"
