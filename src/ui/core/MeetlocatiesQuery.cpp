#include "MeetlocatiesQuery.h"

#include "Format.h"
#include "MissingValues.h"
#include "TDACDatabase.h"

TXY_RD_Points QueryMeetlocaties(TDACDatabase& aDB, int32_t aPutType, int32_t& aPutTypeCount) {
    // The same rows, in the same order, as the store's all-wells load, so the store's wells list can
    // take this query's place without changing the map.
    std::unique_ptr<TDACQuery> query =
        aDB.OpenQuery(Format("SELECT PUTID,X_RD,Y_RD FROM PUT WHERE COALESCE(TYPEBRON,0)=%d", {aPutType}));
    const int cPutID = query->FieldByName(QStringLiteral("PUTID"));
    const int cX = query->FieldByName(QStringLiteral("X_RD"));
    const int cY = query->FieldByName(QStringLiteral("Y_RD"));
    TXY_RD_Points locations;
    aPutTypeCount = 0;
    for (; !query->Eof(); query->Next()) {
        ++aPutTypeCount;
        const int32_t x = query->ValInteger(cX);
        const int32_t y = query->ValInteger(cY);
        if (IsMissingInteger(x) || IsMissingInteger(y))
            continue;
        locations.push_back(TXY_RD_Point{query->AsLargeInt(cPutID), x, y});
    }
    return locations;
}
