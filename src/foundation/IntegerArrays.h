#pragma once

#include <cstdint>
#include <vector>

// Dynamic arrays of integers, the form in which sets of IDs travel between the layers.
using T1DIntegerArray = std::vector<int32_t>;
using T1DInt64Array = std::vector<int64_t>;
