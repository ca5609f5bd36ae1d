/*
 * Looks up an item by its code, ignoring case, and reads the HoortBijID of an item found by ID.
 */
#include "TdcMeetnet.h"

#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"

int32_t TdcMeetnet::LocateByMeetnetCode(const QString& aMeetnetCode, bool aMustFind) const {
    return LocateWhere(
        [&](int32_t i) {
            return QString::compare(Item(i)->MeetnetCode(), aMeetnetCode, Qt::CaseInsensitive) == 0;
        },
        aMustFind,
        [&] {
            return Format("%s.%s : Could not locate MeetnetCode=%s",
                          {ClassName, "LocateByMeetnetCode", aMeetnetCode});
        });
}

int64_t TdcMeetnet::HoortBijMeetnetID(int64_t aMeetnetID, bool aMustFind) {
    const int32_t i = LocateByItemID(0, aMeetnetID, aMustFind);
    // An index that IsValidIndex rejects gives MissingInt64, so Item is not called with it.
    return IsValidIndex(i, false) ? Item(i)->HoortBijID() : MissingInt64;
}
