/*
 * Serves the measurement store's requests with queries on a database connection it borrows.
 * OpenQuery wraps the opened cursor in a row source that also keeps the statement text, which is
 * run again when the rows must be counted. The database therefore has to outlive both this object
 * and every row source it hands out.
 */
#include "TDACAnalysisDataSource.h"

#include "Exception.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"

#include <algorithm>
#include <limits>

namespace {

class TDACRowSource : public TAnalysisRowSource {
public:
    TDACRowSource(TDACDatabase& aDB, QString aSQL, std::unique_ptr<TDACQuery> aQuery)
        : FDB(aDB), FSQL(std::move(aSQL)), FQuery(std::move(aQuery)) {}

    // The cursor only moves forward: the rows are counted by the engine with the same statement.
    int32_t RowCount() override { return FDB.CountOfQuery(FSQL); }
    int32_t ColumnIndex(const QString& aName) const override { return FQuery->FieldByName(aName); }
    bool Next() override {
        // The query stands on its first row once opened.
        if (FStarted)
            FQuery->Next();
        // Set on the first call even when the result is empty. A result of two rows answers true,
        // true, false; columns may be read only after a true.
        FStarted = true;
        return !FQuery->Eof();
    }
    bool IsNull(int32_t aColumn) const override { return FQuery->IsNull(aColumn); }
    int64_t AsInt64(int32_t aColumn) const override { return FQuery->AsLargeInt(aColumn); }
    double AsDouble(int32_t aColumn) const override { return FQuery->AsFloat(aColumn); }
    QString AsString(int32_t aColumn) const override { return FQuery->AsString(aColumn); }
    TDateTime AsDateTime(int32_t aColumn) const override { return FQuery->AsDateTime(aColumn); }

private:
    // Borrowed, unlike the query, which closes with this object.
    TDACDatabase& FDB;
    QString FSQL;
    std::unique_ptr<TDACQuery> FQuery;
    bool FStarted = false;
};

} // namespace

TDACAnalysisDataSource::TDACAnalysisDataSource(TDACDatabase* aDB) : FDBNotOwned(aDB) {
    Assert(aDB != nullptr, Format("%s.%s : %s", {ClassName, "Create", "aDB not assigned"}));
}

bool TDACAnalysisDataSource::Connected() const {
    return FDBNotOwned->Connected();
}

std::unique_ptr<TAnalysisRowSource> TDACAnalysisDataSource::OpenQuery(const QString& aSQL) {
    return std::make_unique<TDACRowSource>(*FDBNotOwned, aSQL, FDBNotOwned->OpenQuery(aSQL));
}

int32_t TDACAnalysisDataSource::ExpectedValueCount(int64_t aStofID) {
    const auto id = static_cast<long long>(aStofID);
    std::unique_ptr<TDACQuery> stored =
        FDBNotOwned->OpenQuery(Format("SELECT AANTALMEETWAARDEN FROM STOF WHERE STOFID=%d", {id}));
    // A stored number that is absent, null or 0 is not used, and the rows are counted instead. The
    // cap keeps the cast in range: 3,000,000,000 becomes 2,147,483,647.
    if (!stored->Eof() && !stored->IsNull(0) && stored->AsLargeInt(0) > 0)
        return static_cast<int32_t>(
            std::min<int64_t>(stored->AsLargeInt(0), std::numeric_limits<int32_t>::max()));
    // Releases the first query before the second one opens.
    stored.reset();
    std::unique_ptr<TDACQuery> counted =
        FDBNotOwned->OpenQuery(Format("SELECT COUNT(*) FROM MEETWAARDE WHERE STOFID=%d", {id}));
    // A substance without values gives 0, not a negative number, so this source never reports that
    // it has no estimate.
    return counted->Eof() ? 0 : static_cast<int32_t>(counted->AsLargeInt(0));
}

QString TDACAnalysisDataSource::StofNaam(int64_t aStofID) {
    // Created() is tested first, so the singleton is not requested when there is none. In that
    // case, and for every language other than "English, UK", the name comes from NAAMNL.
    const bool english = TLanguagesManager::Created() &&
                         TLanguagesManager::GetSingleton().CurLanguage() == QStringLiteral("English, UK");
    std::unique_ptr<TDACQuery> query = FDBNotOwned->OpenQuery(
        Format("SELECT NAAMNL,NAAMUK FROM STOF WHERE STOFID=%d", {static_cast<long long>(aStofID)}));
    // An unknown substance yields a null string instead of an error.
    if (query->Eof())
        return QString();
    return query->AsString(query->FieldByName(english ? QStringLiteral("NAAMUK") : QStringLiteral("NAAMNL")));
}
