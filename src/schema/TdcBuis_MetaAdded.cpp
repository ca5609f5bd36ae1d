/*
 * Guards BuisID with FBuisIDSet: reading asserts the flag, and storing MissingInt64 changes the
 * value but leaves the flag as it was.
 */
#include "TdcBuis_Meta.h"

#include "Exception.h"
#include "Format.h"

int64_t TdcBuis_Meta::BuisID() const {
    Assert(FBuisIDSet, Format("%s.%s : Default value not set", {ClassName, "BuisID"}));
    return FBuisID;
}

void TdcBuis_Meta::SetBuisID(int64_t aValue) {
    FBuisID = aValue;
    if (aValue != MissingInt64)
        FBuisIDSet = true;
}
