#include "TdcPutxMeetnet.h"

#include "Exception.h"
#include "Format.h"

int32_t TdcPutxMeetnet::LocateByPutIDMeetnetID(int64_t aPutID, int64_t aMeetnetID, bool aMustFind) const {
    for (int32_t i = First(); !Eof(i); i = Next(i))
        if (Item(i)->PutID() == aPutID && Item(i)->MeetnetID() == aMeetnetID)
            return i;
    if (aMustFind)
        throw Exception(Format("%s.%s : Could not find PutID=%d, MeetnetID=%d",
                               {ClassName, "LocateByPutIDMeetnetID", aPutID, aMeetnetID}));
    return InvalidIndex();
}
