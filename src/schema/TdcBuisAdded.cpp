/*
 * Finds the item whose PutID and BuisNr both match; the test, the callback that builds the error
 * text, and aLastIndex all go to LocateWhere, which runs the search.
 */
#include "TdcBuis.h"

#include "Exception.h"
#include "Format.h"

int32_t TdcBuis::LocateByPutIDBuisNr(int64_t aPutID, int32_t aBuisNr, int32_t aLastIndex,
                                     bool aMustFind) const {
    const auto matches = [&](int32_t i) {
        return Item(i)->PutID() == aPutID && Item(i)->BuisNr() == aBuisNr;
    };
    return LocateWhere(
        matches, aMustFind,
        [&] {
            return Format("%s.%s : Could not locate PutID=%d, BuisNr=%d",
                          {ClassName, "LocateByPutIDBuisNr", aPutID, aBuisNr});
        },
        aLastIndex);
}
