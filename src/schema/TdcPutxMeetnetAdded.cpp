/*
 * Finds the item that links a given PutID to a given MeetnetID; both must match, and LocateWhere
 * gets aMustFind together with the error text.
 */
#include "TdcPutxMeetnet.h"

#include "Exception.h"
#include "Format.h"

int32_t TdcPutxMeetnet::LocateByPutIDMeetnetID(int64_t aPutID, int64_t aMeetnetID, bool aMustFind) const {
    return LocateWhere(
        [&](int32_t i) { return Item(i)->PutID() == aPutID && Item(i)->MeetnetID() == aMeetnetID; },
        aMustFind,
        [&] {
            return Format("%s.%s : Could not find PutID=%d, MeetnetID=%d",
                          {ClassName, "LocateByPutIDMeetnetID", aPutID, aMeetnetID});
        });
}
