/*
 * Answers questions about the database that the connection object holds open: the version text to
 * show, and the substances linked by metabolite relations. The version can be asked for at any
 * time and has a fallback text, whereas the relation queries need a connected database and raise
 * otherwise. Both relation queries share one helper and differ only in the column they match and
 * the column they read.
 */
#include "SchemaInfo.h"

#include "Exception.h"
#include "Format.h"
#include "TDACDatabaseConnection.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcStofRelatie.h"
#include "TrsdStofRelatie.h"

namespace {

const QLatin1String MetaboliteRelation("M");

TDACDatabase* ConnectedDatabase() {
    // Created is asked first, so GetSingleton is reached only when the connection object exists.
    if (!TDACDatabaseConnection::Created())
        return nullptr;
    TDACDatabase* db = TDACDatabaseConnection::GetSingleton().DACDatabase();
    return db->Connected() ? db : nullptr;
}

// The relation list of the open database, filtered on the metabolite type and aIDColumn = aStofID.
T1DInt64Array MetaboliteRelations(const QString& aIDColumn, int64_t aStofID, bool aParents) {
    TDACDatabase* db = TDACDatabaseConnection::GetSingleton().DACDatabase();
    Assert(db && db->Connected(), QStringLiteral("internal error: no connected database"));
    TdcStofRelatie relaties(db);
    relaties.SetFilter(TrsdStofRelatie::NameStofRelatieTypeCode(false) + QStringLiteral("=%s"),
                       {TDACDatabase::QuotedStr(MetaboliteRelation)});
    relaties.SetFilter(aIDColumn + QStringLiteral("=%d"), {aStofID});
    relaties.Open(omReplace);
    T1DInt64Array result;
    result.reserve(relaties.Count());
    for (int32_t i = 0; i < relaties.Count(); ++i) {
        const TdciStofRelatie* relatie = relaties.Item(i);
        // The end that was not filtered on is collected: parents match on the out column and read
        // the in column.
        result.push_back(aParents ? relatie->StofIDIn() : relatie->StofIDOut());
    }
    relaties.Close();
    return result;
}

} // namespace

QString VersionText() {
    const QString major = TVersionInfo::GetSingleton().MajorVersion();
    if (TDACDatabase* db = ConnectedDatabase()) {
        const int32_t dataVersion = db->DBVersionData();
        // The parts are not zero-padded: data version 1205 gives "12.5" after the major version.
        return Format("%s.%s.%s",
                      {major, QString::number(dataVersion / 100), QString::number(dataVersion % 100)});
    }
    // Without a connection the translated text takes the second place and the third stays empty.
    return Format("%s.%s.%s", {major,
                               TLanguagesManager::GetSingleton().GetText(
                                   {QStringLiteral("SchemaInfo"), QStringLiteral("DBNotConnected")}),
                               QString()});
}

T1DInt64Array MetaboliteStofIDs(int64_t aStofID) {
    return MetaboliteRelations(TrsdStofRelatie::NameStofIDIn(false), aStofID, false);
}

T1DInt64Array ParentStofIDs(int64_t aStofID) {
    return MetaboliteRelations(TrsdStofRelatie::NameStofIDOut(false), aStofID, true);
}
