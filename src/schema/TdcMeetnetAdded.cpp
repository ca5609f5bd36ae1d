#include "TdcMeetnet.h"

#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"

int32_t TdcMeetnet::LocateByMeetnetCode(const QString& aMeetnetCode, bool aMustFind) const {
    for (int32_t i = First(); !Eof(i); i = Next(i))
        if (QString::compare(Item(i)->MeetnetCode(), aMeetnetCode, Qt::CaseInsensitive) == 0)
            return i;
    if (aMustFind)
        throw Exception(Format("%s.%s : Could not locate MeetnetCode=%s",
                               {ClassName, "LocateByMeetnetCode", aMeetnetCode}));
    return InvalidIndex();
}

int64_t TdcMeetnet::HoortBijMeetnetID(int64_t aMeetnetID, bool aMustFind) {
    const int32_t i = LocateByItemID(0, aMeetnetID, aMustFind);
    return IsValidIndex(i, false) ? Item(i)->HoortBijID() : MissingInt64;
}
