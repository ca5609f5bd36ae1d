#pragma once

#include <cstdint>
#include <vector>

// A point in the Dutch national grid (RD), in whole metres, with the ID of what it stands for
// (a well, or 0 for the points of a map layer).
struct TXY_RD_Point {
    int64_t ID = 0;
    int32_t X_RD = 0;
    int32_t Y_RD = 0;
};

// One polyline or one set of locations.
using TXY_RD_Points = std::vector<TXY_RD_Point>;
// A list of polylines, such as one map layer.
using TAXY_RD_Points = std::vector<TXY_RD_Points>;
