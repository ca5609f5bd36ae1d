#pragma once

#include "Format.h"
#include "TDACFilter.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>

// Assembles one SELECT statement from a select list, a FROM text, a fixed WHERE text, the conditions
// of its own filter, and GROUP BY, HAVING and ORDER BY parts.
class TDACSQLGenerator {
public:
    static constexpr const char* ClassName = "TDACSQLGenerator";

    TDACSQLGenerator() { Clear(); }

    // Empties everything except the fixed WHERE text and the filter's where clause.
    void Clear();

    void SelectFieldsAdd(const QStringList& aFields);
    void SelectFieldsClear() { FSelectFieldNameList.clear(); }
    void FromSet(const QString& aFrom);
    void FromClear() { FFromString.clear(); }
    void WhereSet(const QString& aWhere);
    void WhereClear() { FWhereString.clear(); }

    void FilterAdd(const QString& aFormat, std::initializer_list<FormatArg> aValues) {
        FDACFilter.FilterAdd(aFormat, aValues);
    }
    void FilterAdd(const QString& aFormat, std::span<const FormatArg> aValues) {
        FDACFilter.FilterAdd(aFormat, aValues);
    }
    void FilterAddFormatted(const QString& aFormat, const QString& aValues, int32_t aCount) {
        FDACFilter.FilterAddFormatted(aFormat, aValues, aCount);
    }
    void FilterRemove(const QString& aFormat) { FDACFilter.FilterRemove(aFormat); }
    void FiltersClear() { FDACFilter.FiltersClear(); }
    void AddWhereClause(const QString& aWhereClause) { FDACFilter.AddWhereClause(aWhereClause); }
    const TDACFilter& Filter() const { return FDACFilter; }

    void GroupByAdd(const QStringList& aFields);
    void GroupByClear() { FGroupByFieldNameList.clear(); }
    void OrderByAdd(const QStringList& aFields);
    void OrderByClear() { FOrderByFieldNameList.clear(); }
    void HavingSet(const QString& aHaving);
    void HavingClear() { FHavingString.clear(); }

    QString FullSelectString() const;
    QString FullFilterString() const { return FDACFilter.FullFilterString(); }
    QString FullGroupByString() const { return FGroupByFieldNameList.join(QLatin1Char(',')); }
    QString FullOrderByString() const { return FOrderByFieldNameList.join(QLatin1Char(',')); }
    bool GroupByActive() const { return !FGroupByFieldNameList.isEmpty(); }

    // The statement on one line.
    QString SQLString() const;
    // The same statement, one select item per line and one line per clause.
    QStringList SQLStrings() const;
    // SELECT COUNT(*) AS aFieldName over the same FROM, WHERE, GROUP BY and HAVING parts.
    QString CountSQLString(const QString& aFieldName) const;

private:
    void AddItems(const char* aMethod, const QStringList& aFields, QStringList& aList);
    // The WHERE, filter, GROUP BY and HAVING clauses that are present, each starting with its keyword.
    QStringList ConditionAndGroupingClauses() const;
    QString ConditionAndGroupingPart() const;

    QStringList FSelectFieldNameList;
    QString FFromString;
    QString FWhereString;
    TDACFilter FDACFilter;
    QStringList FGroupByFieldNameList;
    QStringList FOrderByFieldNameList;
    QString FHavingString;
};
