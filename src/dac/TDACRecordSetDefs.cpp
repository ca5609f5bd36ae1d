/*
 * Keeps the column definitions of one table in parallel arrays, filled by the two Add methods and
 * read through the getters. Both Add methods normalise the name to trimmed upper case and end in
 * Append, which alone extends the arrays. Every getter resolves its argument, a name or a
 * position, through IndexOf, so an unknown column raises instead of reading outside the arrays.
 */
#include "TDACRecordSetDefs.h"

#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"

namespace {

// The longest identifier the supported engines accept.
constexpr qsizetype MaxAliasLength = 30;

} // namespace

void TDACRecordSetDefs::AddNormalField(const QString& aName, TFieldType aFieldType, TDACFieldOrigin aOrigin) {
    const QString name = TrimStr(aName).toUpper();
    Assert(!name.isEmpty(), Format("%s.%s: Empty fieldname", {FClassName, "AddNormalField"}));
    // An expression column needs its SQL text, which this method has no parameter for.
    Assert(aOrigin != foExpression,
           Format("%s.%s: Field Expression cannot be defined with %s method, use AddFieldExpression.",
                  {FClassName, "AddNormalField", "AddNormalField"}));
    // Checked before the arrays grow, so a refused name leaves the definitions as they were.
    CheckFieldNameUniqueness(name);
    Append(name, QString(), aFieldType, aOrigin);
}

void TDACRecordSetDefs::AddExpressionField(const QString& aName, TFieldType aFieldType,
                                           const QString& aExpression) {
    QString name = TrimStr(aName).toUpper();
    Assert(!name.isEmpty(), Format("%s.%s: Empty fieldname", {FClassName, "AddExpressionField"}));
    Assert(!TrimStr(aExpression).isEmpty(),
           Format("%s.%s: Empty field expression", {FClassName, "AddExpressionField"}));
    // The alias keeps 26 characters and adds an underscore and three digits. A 35-character name
    // added as the eighth column has position 7, so it ends in "_007" and is 30 characters long.
    // FCount is still the new column's own position here, as Append raises it afterwards.
    if (name.size() > MaxAliasLength)
        name = name.left(MaxAliasLength - 4) + Format("_%.3d", {FCount});
    Append(name, aExpression, aFieldType, foExpression);
}

void TDACRecordSetDefs::CheckFieldNameUniqueness(const QString& aName) const {
    // An exact comparison is enough because stored names and the argument are both upper case
    // already.
    for (const QString& name : FFieldNames) {
        if (name == aName)
            throw Exception(Format("%s.%s: Field name \"%s\" defined more than once",
                                   {FClassName, "CheckFieldNameUniqueness", aName}));
    }
}

// One index must address the same column in all five arrays, so each call adds one element to each
// of them, and FCount follows last. A plain column gets an empty expression.
void TDACRecordSetDefs::Append(const QString& aName, const QString& aExpression, TFieldType aFieldType,
                               TDACFieldOrigin aOrigin) {
    FFieldNames.push_back(aName);
    FFieldExpression.push_back(aExpression);
    FFieldIsExpression.push_back(aOrigin == foExpression);
    FFieldTypes.push_back(aFieldType);
    FFieldOrigins.push_back(aOrigin);
    ++FCount;
}

int32_t TDACRecordSetDefs::IndexOf(const TDACFieldRef& aField) const {
    if (aField.IsName()) {
        for (int32_t i = 0; i < FCount; ++i) {
            // Callers may use any letter case, unlike the stored names; the first match wins.
            if (FFieldNames[i].compare(aField.Name(), Qt::CaseInsensitive) == 0)
                return i;
        }
        throw Exception(Format("%s.%s: Field \"%s\" not found", {FClassName, "IndexOf", aField.Name()}));
    }
    // With 5 columns the valid positions are 0 to 4. The default position -1 of a reference is
    // refused as well.
    if (aField.Position() < 0 || aField.Position() >= FCount)
        throw Exception(Format("%s.%s: Field \"%d\" not found", {FClassName, "IndexOf", aField.Position()}));
    return aField.Position();
}

QString TDACRecordSetDefs::GetFieldName(const TDACFieldRef& aField) const {
    return FFieldNames[IndexOf(aField)];
}

QString TDACRecordSetDefs::GetFieldExpression(const TDACFieldRef& aField) const {
    return FFieldExpression[IndexOf(aField)];
}

bool TDACRecordSetDefs::GetFieldIsExpression(const TDACFieldRef& aField) const {
    return FFieldIsExpression[IndexOf(aField)];
}

TFieldType TDACRecordSetDefs::GetFieldType(const TDACFieldRef& aField) const {
    return FFieldTypes[IndexOf(aField)];
}

TDACFieldOrigin TDACRecordSetDefs::GetFieldOrigin(const TDACFieldRef& aField) const {
    return FFieldOrigins[IndexOf(aField)];
}
