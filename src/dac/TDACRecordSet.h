#pragma once

#include "DateTimeUtils.h"
#include "Format.h"
#include "TDACField.h"
#include "TDACQuery.h"
#include "TDACRecordSetDefs.h"
#include "TDACSQLGenerator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

class TDACDatabase;

enum TrsStatus : uint8_t {
    rssInActive = 0,
    rssActiveEmpty = 1,
    rssActiveNotEmpty = 2,
};

// A forward-only cursor over one table: the select list comes from the table's definitions, the
// caller adds conditions and ordering, and the readers turn nulls into the missing-value sentinels.
// Each table has one subclass that passes its class name and its definitions:
//
//   class TrsPut : public TDACRecordSet {
//   public:
//       TrsPut(TDACDatabase* aDB, const QStringList& aFieldList, bool aBiDirectional = false)
//           : TDACRecordSet("TrsPut", aDB, aFieldList, aBiDirectional, &DefinitionsOf<TrsdPut>) {}
//   };
//
//   TrsPut rs(&db, {"*"});
//   rs.AddFilter("PUTID=%d", {id});
//   for (rs.Open(); !rs.Eof(); rs.Next())
//       use(rs.ValInt64("PUTID"), rs.ValString("CODE"));
class TDACRecordSet {
public:
    using TFieldDefsGetter = const TDACRecordSetDefs& (*)();

    virtual ~TDACRecordSet();
    TDACRecordSet(const TDACRecordSet&) = delete;
    TDACRecordSet& operator=(const TDACRecordSet&) = delete;

    const QString& ObjectClassName() const { return FClassName; }
    TrsStatus rsStatus() const { return FrsStatus; }
    // The table's definitions.
    virtual const TDACRecordSetDefs& FieldDefs() const { return *FFieldDefs; }
    // The field names the caller asked for, in order, and their select items.
    const QStringList& UserFieldList() const { return FUserFieldList; }
    const QStringList& UserSQLFieldList() const { return FUserSQLFieldList; }
    const TDACSQLGenerator& SQLGenerator() const { return FSQLGenerator; }

    // Closes first when open; a failing open leaves the record set closed.
    void Open();
    void Close();
    // Counted once per Open.
    int32_t RecordCount();

    // A forward-only cursor: First is possible on the first row only, Prior and Last never.
    void First();
    void Prior();
    void Next();
    void Last();
    bool Bof() const;
    bool Eof() const;
    void AssertActive() const;

    TDACField Value(const QString& aFieldName) const;
    // Element i becomes column i of the current row.
    void Values(std::span<TDACField> aList) const;
    // Declared width of a text column in characters.
    int32_t Size(const QString& aFieldName) const;

    // Apply to the next Open.
    void AddFilter(const QString& aFormat, std::initializer_list<FormatArg> aValues) {
        FSQLGenerator.FilterAdd(aFormat, aValues);
    }
    void AddFilter(const QString& aFormat, std::span<const FormatArg> aValues) {
        FSQLGenerator.FilterAdd(aFormat, aValues);
    }
    void AddFilterFormatted(const QString& aFormat, const QString& aValues, int32_t aCount) {
        FSQLGenerator.FilterAddFormatted(aFormat, aValues, aCount);
    }
    void RemoveFilter(const QString& aFormat) { FSQLGenerator.FilterRemove(aFormat); }
    void ClearAllFilters() { FSQLGenerator.FiltersClear(); }
    void AddWhereClause(const QString& aWhereClause) { FSQLGenerator.AddWhereClause(aWhereClause); }
    void OrderByAdd(const QString& aOrderBy) { FSQLGenerator.OrderByAdd({aOrderBy}); }
    void ClearAllOrderBy() { FSQLGenerator.OrderByClear(); }
    void HavingSet(const QString& aHaving) { FSQLGenerator.HavingSet(aHaving); }
    void ClearAllHaving() { FSQLGenerator.HavingClear(); }

    // Readers of the current row; nulls give the missing-value sentinels (ValString: empty text).
    int32_t ValInteger(const QString& aFieldName) const;
    int64_t ValInt64(const QString& aFieldName) const;
    double ValDouble(const QString& aFieldName) const;
    QString ValString(const QString& aFieldName) const;
    bool ValBoolean(const QString& aFieldName) const;
    TDateTime ValDateTime(const QString& aFieldName) const;
    QString ValMemo(const QString& aFieldName) const;
    // Replaces the content of aBlob with the column's bytes.
    void ValBlob(const QString& aFieldName, QByteArray& aBlob) const;

protected:
    // aClassName names the concrete class in messages; aFieldDefs gives the table's definitions.
    TDACRecordSet(const QString& aClassName, TDACDatabase* aServerDatabase, const QStringList& aFieldList,
                  bool aBiDirectional, TFieldDefsGetter aFieldDefs);

    template <class TDefs> static const TDACRecordSetDefs& DefinitionsOf() { return TDefs::GetSingleton(); }

private:
    QString Msg(const char* aMethod, const char* aText) const;
    void CheckOpen(const char* aMethod) const;
    void CheckHasRecord(const char* aMethod) const;
    int32_t CountRecords();

    QString FClassName;
    TrsStatus FrsStatus = rssInActive;
    bool FRecordCountSet = false;
    int32_t FRecordCount = -1;
    std::unique_ptr<TDACQuery> FUniDirDataSet;
    // Rows moved past since Open: Bof holds on the first row only.
    int64_t FRowNumber = 0;
    QStringList FUserFieldList;
    QStringList FUserSQLFieldList;
    TDACSQLGenerator FSQLGenerator;
    TDACDatabase* FDACDatabase = nullptr;
    const TDACRecordSetDefs* FFieldDefs = nullptr;
};
