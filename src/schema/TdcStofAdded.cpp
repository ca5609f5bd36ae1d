/*
 * Searches items by CASNr or NaamNL, and recounts the meetwaarden of each item to store the number
 * with it. The recount opens and closes the list itself.
 */
#include "TdcStof.h"

#include "Exception.h"
#include "Format.h"
#include "TdcMeetwaarde.h"

#include <limits>

namespace {

// Padding and case are ignored on both sides, so an empty search text matches an item whose field
// is blank.
bool SameTrimmedText(const QString& aLeft, const QString& aRight) {
    return QString::compare(aLeft.trimmed(), aRight.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

int32_t TdcStof::LocateByCasnr(const QString& aCasNr, bool aMustFind) const {
    return LocateWhere(
        [&](int32_t i) { return SameTrimmedText(Item(i)->CASNr(), aCasNr); }, aMustFind,
        [&] {
            return Format("%s.%s : Could not find CasNr=%s", {ClassName, "LocateByCasnr", aCasNr});
        });
}

int32_t TdcStof::LocateByNaamNL(const QString& aNaamNL, bool aMustFind) const {
    return LocateWhere(
        [&](int32_t i) { return SameTrimmedText(Item(i)->NaamNL(), aNaamNL); }, aMustFind,
        [&] {
            return Format("%s.%s : Could not find NaamNL=%s", {ClassName, "LocateByNaamNL", aNaamNL});
        });
}

void TdcStof::UpdateAantalMeetwaarden() {
    // A list in use would lose its filters and its contents here: both are replaced below, and the
    // list is closed again at the end.
    Assert(!IsOpen(), Format("%s.%s : List must be closed", {ClassName, "UpdateAantalMeetwaarden"}));
    ClearAllFilters();
    Open(omReplace);
    for (int32_t i = First(); !Eof(i); i = Next(i)) {
        TdciStof* stof = Item(i);
        const int64_t stofID = stof->StofID();
        Assert(stofID >= std::numeric_limits<int32_t>::min() && stofID <= std::numeric_limits<int32_t>::max(),
               Format("%s.%s : StofID=%d exceeds 32 bits", {ClassName, "UpdateAantalMeetwaarden", stofID}));
        // A separate list per item, filtered on its StofID, supplies the count.
        TdcMeetwaarde meetwaarden(DB());
        meetwaarden.SetFilter(QStringLiteral("STOFID=%d"), {stofID});
        meetwaarden.Open(omReplace);
        stof->SetAantalMeetwaarden(meetwaarden.Count());
        Save(i);
    }
    Close();
}
