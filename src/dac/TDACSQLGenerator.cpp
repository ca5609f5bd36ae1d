/*
 * Collects the parts of a SELECT and joins them on request into one line, a list of lines or a
 * counting statement. The setters refuse empty text, so an empty member means that the part is
 * absent and its keyword is left out. All three outputs take their conditions and grouping from
 * ConditionAndGroupingClauses, which keeps the rows counted in step with the rows read.
 */
#include "TDACSQLGenerator.h"

#include "Exception.h"
#include "SpecialStrUtils.h"

void TDACSQLGenerator::Clear() {
    FSelectFieldNameList.clear();
    FFromString.clear();
    FDACFilter.FiltersClear();
    FGroupByFieldNameList.clear();
    FOrderByFieldNameList.clear();
    FHavingString.clear();
}

// All entries are tested before the first is added, so a list such as {"A", ""} raises and leaves
// aList unchanged. aMethod puts the public caller's name into the message.
void TDACSQLGenerator::AddItems(const char* aMethod, const QStringList& aFields, QStringList& aList) {
    for (const QString& field : aFields) {
        if (IsEmptyStr(field))
            throw EAssertionFailed(Format("%s.%s: Empty field.", {ClassName, aMethod}));
    }
    aList.append(aFields);
}

void TDACSQLGenerator::SelectFieldsAdd(const QStringList& aFields) {
    AddItems("SelectFieldsAdd", aFields, FSelectFieldNameList);
}

void TDACSQLGenerator::GroupByAdd(const QStringList& aFields) {
    AddItems("GroupByAdd", aFields, FGroupByFieldNameList);
}

void TDACSQLGenerator::OrderByAdd(const QStringList& aFields) {
    AddItems("OrderByAdd", aFields, FOrderByFieldNameList);
}

void TDACSQLGenerator::FromSet(const QString& aFrom) {
    Assert(!IsEmptyStr(aFrom), Format("%s.%s: No SQL FROM string given.", {ClassName, "FromSet"}));
    FFromString = aFrom;
}

void TDACSQLGenerator::WhereSet(const QString& aWhere) {
    Assert(!IsEmptyStr(aWhere), Format("%s.%s: No SQL WHERE string given.", {ClassName, "WhereSet"}));
    FWhereString = aWhere;
}

void TDACSQLGenerator::HavingSet(const QString& aHaving) {
    Assert(!IsEmptyStr(aHaving), Format("%s.%s: No SQL HAVING string given.", {ClassName, "HavingSet"}));
    FHavingString = aHaving;
}

QString TDACSQLGenerator::FullSelectString() const {
    Assert(!FSelectFieldNameList.isEmpty(),
           Format("%s.%s: No fields selected.", {ClassName, "FullSelectString"}));
    return FSelectFieldNameList.join(QLatin1Char(','));
}

// The order of the steps is the order SQL demands: WHERE, GROUP BY, then HAVING.
QStringList TDACSQLGenerator::ConditionAndGroupingClauses() const {
    QStringList result;
    if (!FWhereString.isEmpty())
        result.append(QStringLiteral("WHERE ") + FWhereString);
    const QString filter = FullFilterString();
    // A statement may hold only one WHERE, so the filter continues a fixed condition with AND.
    // Fixed text A=1 and filter B=2 give "WHERE A=1" and "AND B=2"; without the fixed text the
    // filter itself starts with WHERE.
    if (!filter.isEmpty())
        result.append((FWhereString.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + filter);
    if (GroupByActive())
        result.append(QStringLiteral("GROUP BY ") + FullGroupByString());
    if (!FHavingString.isEmpty())
        result.append(QStringLiteral("HAVING ") + FHavingString);
    return result;
}

QString TDACSQLGenerator::ConditionAndGroupingPart() const {
    QString result;
    // Each clause brings its own leading space, so the result can be appended directly to the FROM
    // text and is empty when there are no clauses.
    for (const QString& clause : ConditionAndGroupingClauses())
        result += QLatin1Char(' ') + clause;
    return result;
}

QString TDACSQLGenerator::SQLString() const {
    QString result = QStringLiteral("SELECT ") + FullSelectString() + QStringLiteral(" FROM ") + FFromString;
    result += ConditionAndGroupingPart();
    if (!FOrderByFieldNameList.isEmpty())
        result += QStringLiteral(" ORDER BY ") + FullOrderByString();
    return result;
}

QStringList TDACSQLGenerator::SQLStrings() const {
    Assert(!FSelectFieldNameList.isEmpty(), Format("%s.%s: No fields selected.", {ClassName, "SQLStrings"}));
    QStringList result;
    const qsizetype last = FSelectFieldNameList.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        // Every item but the last carries a comma: A, B and C give the lines "SELECT A,", "B," and
        // "C".
        const QString item = FSelectFieldNameList.at(i) + (i < last ? QStringLiteral(",") : QString());
        result.append(i == 0 ? QStringLiteral("SELECT ") + item : item);
    }
    // An unset FROM text drops the whole line here, whereas SQLString writes the keyword
    // regardless.
    if (!FFromString.isEmpty())
        result.append(QStringLiteral("FROM ") + FFromString);
    result.append(ConditionAndGroupingClauses());
    if (!FOrderByFieldNameList.isEmpty())
        result.append(QStringLiteral("ORDER BY ") + FullOrderByString());
    return result;
}

// ORDER BY is left out because sorting does not change a count. When grouping is active the
// statement returns one row per group, so a caller who wants the number of groups must wrap
// SQLString instead.
QString TDACSQLGenerator::CountSQLString(const QString& aFieldName) const {
    return QStringLiteral("SELECT COUNT(*) AS ") + aFieldName + QStringLiteral(" FROM ") + FFromString +
           ConditionAndGroupingPart();
}
