/*
 * Searches the list by code, by code plus PutEigenaarID or by exact coordinates, converts the type
 * codes PUT and BRON to numbers and back, and asks the database about the MEETNET rows linked to a
 * put. The searches hand a test and an error-text callback to LocateWhere and look at the items of
 * the list. The two query methods read the tables through DB() instead, so their answer does not
 * depend on what the list holds.
 */
#include "TdcPut.h"

#include "Exception.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"

#include <memory>

int32_t TdcPut::LocateByPutCode(const QString& aPutCode, bool aMustFind) const {
    return LocateWhere(
        [&](int32_t i) { return QString::compare(Item(i)->Code(), aPutCode, Qt::CaseInsensitive) == 0; },
        aMustFind,
        [&] {
            return Format("%s.%s : Could not locate PutCode=%s", {ClassName, "LocateByPutCode", aPutCode});
        });
}

int32_t TdcPut::LocateByPutCodePutEigenaarID(const QString& aPutCode, int64_t aPutEigenaarID,
                                             int32_t aLastIndex, bool aMustFind) const {
    const auto matches = [&](int32_t i) {
        const TdciPut* item = Item(i);
        return item->PutEigenaarID() == aPutEigenaarID &&
               QString::compare(item->Code(), aPutCode, Qt::CaseInsensitive) == 0;
    };
    return LocateWhere(
        matches, aMustFind,
        [&] {
            return Format("%s.%s : Could not find PutCode=%s, PutEigenaarID=%d",
                          {ClassName, "LocateByPutCodePutEigenaarID", aPutCode, aPutEigenaarID});
        },
        aLastIndex);
}

int32_t TdcPut::LocateByXY(int32_t aXRD, int32_t aYRD, bool aMustFind) const {
    return LocateWhere(
        [&](int32_t i) { return Item(i)->X_RD() == aXRD && Item(i)->Y_RD() == aYRD; }, aMustFind,
        [&] {
            return Format("%s.%s : Could not find X_RD=%d, Y_RD=%d", {ClassName, "LocateByXY", aXRD, aYRD});
        });
}

// Trims the text but compares case-sensitively: " PUT " gives 0, while "put" and an empty text
// raise. The message shows the input untrimmed.
int32_t TdcPut::PutTypeBronCodeToValue(const QString& aTypeBron) {
    const QString code = aTypeBron.trimmed();
    if (code == QLatin1String("PUT"))
        return 0;
    if (code == QLatin1String("BRON"))
        return 1;
    throw Exception(Format("Onbekend TypeBronCode: %s", {aTypeBron}));
}

QString TdcPut::PutTypeBronValueToCode(int32_t aTypeBron) {
    switch (aTypeBron) {
    case 0:
        return QStringLiteral("PUT");
    case 1:
        return QStringLiteral("BRON");
    default:
        throw Exception(Format("Onbekend TypeBronValue: %d", {aTypeBron}));
    }
}

void TdcPut::GetMeetnetCodes(int64_t aPutID, QStringList& aMeetnetCodes) const {
    // Cleared before the query runs, so codes from an earlier call do not survive when no row is
    // found or the query raises.
    aMeetnetCodes.clear();
    const std::unique_ptr<TDACQuery> query =
        DB()->OpenQuery(QStringLiteral("SELECT MEETNET.MEETNETCODE FROM MEETNET, PUTXMEETNET WHERE "
                                       "MEETNET.MEETNETID = PUTXMEETNET.MEETNETID AND PUTXMEETNET.PUTID = ") +
                        QString::number(aPutID) + QStringLiteral(" ORDER BY MEETNET.MEETNETID"));
    // The column is looked up once and its index reused for each row.
    const int code = query->FieldByName(QStringLiteral("MEETNETCODE"));
    for (; !query->Eof(); query->Next())
        aMeetnetCodes.append(query->AsString(code));
    query->Close();
}

// One linked row with WaterbedrijvenHoortBijID is enough for true; a put without links gives
// false.
bool TdcPut::IsWaterbedrijfPut(int64_t aPutID) const {
    const std::unique_ptr<TDACQuery> query =
        DB()->OpenQuery(QStringLiteral("SELECT MEETNET.HOORTBIJID  FROM MEETNET, PUTXMEETNET WHERE "
                                       "MEETNET.MEETNETID = PUTXMEETNET.MEETNETID AND PUTXMEETNET.PUTID = ") +
                        QString::number(aPutID));
    const int hoortBij = query->FieldByName(QStringLiteral("HOORTBIJID"));
    bool result = false;
    // Next still runs once after a match, before the condition ends the loop; result keeps its
    // value.
    for (; !query->Eof() && !result; query->Next())
        result = query->ValInt64(hoortBij) == WaterbedrijvenHoortBijID;
    query->Close();
    return result;
}
