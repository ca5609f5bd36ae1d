#include "TdcBuis.h"

#include "Exception.h"
#include "Format.h"

int32_t TdcBuis::LocateByPutIDBuisNr(int64_t aPutID, int32_t aBuisNr, int32_t aLastIndex,
                                     bool aMustFind) const {
    const auto matches = [&](int32_t i) {
        return Item(i)->PutID() == aPutID && Item(i)->BuisNr() == aBuisNr;
    };
    if (IsValidIndex(aLastIndex, false) && matches(aLastIndex))
        return aLastIndex;
    for (int32_t i = First(); !Eof(i); i = Next(i))
        if (matches(i))
            return i;
    if (aMustFind)
        throw Exception(Format("%s.%s : Could not locate PutID=%d, BuisNr=%d",
                               {ClassName, "LocateByPutIDBuisNr", aPutID, aBuisNr}));
    return InvalidIndex();
}
