#pragma once

#include "IntegerArrays.h"
#include "TIntListBase.h"

// A growable list of 64-bit integers, mostly IDs.
class TInt64List : public TIntListBase<int64_t, TInt64List> {
public:
    static constexpr const char* ClassName = "TInt64List";

    // Removes the last item.
    void Remove() { RemoveLastItem(); }
};
