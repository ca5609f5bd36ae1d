/*
 * Answers queries from tables in memory, found by their exact SQL text. AddValues and AddMeetnet
 * store rows under the texts that TMeetWaarden and TMeetnetIDsTable generate, and OpenQuery looks
 * up the text it is given. Each row source holds its own copy of the table, so rows added later do
 * not reach a source that is already open.
 */
#include "MemoryDataSource.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "TMeetWaarden.h"
#include "TMeetnetIDsTable.h"

#include <QDate>

namespace {

class MemoryRowSource : public TAnalysisRowSource {
public:
    MemoryRowSource(MemoryTable aTable, int aFailAfter) : FTable(std::move(aTable)), FFailAfter(aFailAfter) {}

    int32_t RowCount() override { return static_cast<int32_t>(FTable.Rows.size()); }
    int32_t ColumnIndex(const QString& aName) const override {
        const int index = static_cast<int>(FTable.Columns.indexOf(aName));
        if (index < 0)
            throw Exception(QStringLiteral("no column ") + aName);
        return index;
    }
    // FRow starts at -1, so Next must be called before the first row is read. With FFailAfter 2,
    // two calls can deliver rows and the third raises. The failure is tested before the end of the
    // rows, so it also comes when the table has exactly two; with only one row the second call
    // returns false first.
    bool Next() override {
        ++FRow;
        if (FFailAfter >= 0 && FRow >= FFailAfter)
            throw Exception(QStringLiteral("connection lost"));
        return FRow < static_cast<int>(FTable.Rows.size());
    }
    // Ask this before reading a value: a null cell reads as 0 or an empty string, just like a real
    // one.
    bool IsNull(int32_t aColumn) const override { return !Cell(aColumn).isValid(); }
    int64_t AsInt64(int32_t aColumn) const override { return Cell(aColumn).toLongLong(); }
    double AsDouble(int32_t aColumn) const override { return Cell(aColumn).toDouble(); }
    QString AsString(int32_t aColumn) const override { return Cell(aColumn).toString(); }
    TDateTime AsDateTime(int32_t aColumn) const override {
        const QDate date = Cell(aColumn).toDate();
        return EncodeDate(date.year(), date.month(), date.day());
    }

private:
    // There is no range check; the row is valid only after Next has returned true.
    const QVariant& Cell(int32_t aColumn) const { return FTable.Rows[static_cast<size_t>(FRow)][aColumn]; }

    MemoryTable FTable;
    int FFailAfter;
    int FRow = -1;
};

} // namespace

std::unique_ptr<TAnalysisRowSource> MemoryDataSource::OpenQuery(const QString& aSQL) {
    // Recorded before any failure is raised, so failing queries are listed too.
    Queries.append(aSQL);
    int failAfter = -1;
    if (!FailOn.isEmpty() && aSQL == FailOn) {
        // Without a row count the query fails on opening; with one it opens and fails later, in
        // Next.
        if (!FailAfterRows)
            throw Exception(QStringLiteral("engine failure"));
        failAfter = *FailAfterRows;
    }
    MemoryTable table = Tables.value(aSQL);
    // ColumnIndex raises on a missing name, so even an empty answer needs its columns.
    if (table.Columns.isEmpty()) {
        // An unknown query answers the columns it would have, without rows.
        if (aSQL == TMeetnetIDsTable::SQL())
            table.Columns = {"PUTID", "MEETNETID"};
        else if (aSQL == TMeetWaarden::PuttenSQL())
            table.Columns = {"PUTID", "X_RD", "Y_RD", "TYPEBRON"};
        else
            table.Columns = TMeetWaarden::MeetwaardenColumns();
    }
    return std::make_unique<MemoryRowSource>(table, failAfter);
}

void MemoryDataSource::AddValues(int64_t aStofID, const std::vector<Value>& aValues) {
    // The index operator makes the table on first use, so repeated calls for one substance add up.
    MemoryTable& table = Tables[TMeetWaarden::MeetwaardenSQL(aStofID)];
    table.Columns = TMeetWaarden::MeetwaardenColumns();
    for (const Value& v : aValues) {
        // Cells are found by position: their order must match MeetwaardenColumns.
        table.Rows.push_back({QVariant::fromValue<qlonglong>(v.PutID), v.X, v.Y, v.TypeBron,
                              QVariant::fromValue<qlonglong>(v.BuisID), v.Boven, v.Onder,
                              QVariant::fromValue<qlonglong>(v.MonsterID), v.Jaar, v.Concentratie, v.Code,
                              v.Datum});
    }
}

void MemoryDataSource::AddMeetnet(int64_t aPutID, int64_t aMeetnetID) {
    MemoryTable& table = Tables[TMeetnetIDsTable::SQL()];
    table.Columns = {"PUTID", "MEETNETID"};
    table.Rows.push_back(
        {QVariant::fromValue<qlonglong>(aPutID), QVariant::fromValue<qlonglong>(aMeetnetID)});
}
