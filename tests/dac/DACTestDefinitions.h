/*
 * Supplies a record set definition over the PUT table, and the list of its column names, for tests
 * of generated SQL. The constructor registers the fields with the base class, and the overrides
 * hand over the table, key and clause texts.
 */
#pragma once

#include "TDACRecordSetDefs.h"

// Definitions over the well table as the entity classes define them, with an optional fixed WHERE
// and GROUP BY text so the generated statements can be checked with and without them.
class TrsdTestPut : public TDACRecordSetDefs {
public:
    // Both texts are returned unchanged by Where() and GroupBy(); leaving them out gives empty
    // strings, the case without these clauses.
    explicit TrsdTestPut(const QString& aWhere = QString(), const QString& aGroupBy = QString())
        : TDACRecordSetDefs(QStringLiteral("TrsdTestPut")), FWhere(aWhere), FGroupBy(aGroupBy) {
        // The order of these calls matches PutColumnNames; a field added, moved or removed here
        // needs the same change there.
        AddNormalField("PutID", ftLargeint, foPersistent);
        AddNormalField("Code", ftString, foPersistent);
        AddNormalField("CodeTNO", ftString, foPersistent);
        AddNormalField("PutGroep", ftString, foPersistent);
        AddNormalField("TypeBron", ftInteger, foPersistent);
        AddNormalField("JaarInrichting", ftInteger, foPersistent);
        AddNormalField("DatumInrichting", ftDateTime, foPersistent);
        AddNormalField("PutEigenaarID", ftLargeint, foPersistent);
        AddNormalField("X_RD", ftInteger, foPersistent);
        AddNormalField("Y_RD", ftInteger, foPersistent);
        AddNormalField("KwaliteitsCode", ftInteger, foPersistent);
        AddNormalField("CreationDate", ftDateTime, foPersistent);
        AddNormalField("ModificationDate", ftDateTime, foPersistent);
    }

    QString BrowseFrom() const override { return QStringLiteral("PUT"); }
    QString SaveFrom() const override { return QStringLiteral("PUT"); }
    QString Where() const override { return FWhere; }
    QString GroupBy() const override { return FGroupBy; }
    QString NameID() const override { return QStringLiteral("PUTID"); }

private:
    QString FWhere;
    QString FGroupBy;
};

// The names of the fields above in upper case and in the same order. Being inline, the list can be
// included by several test sources without a duplicate definition.
inline const QStringList PutColumnNames = {
    "PUTID",           "CODE",          "CODETNO", "PUTGROEP", "TYPEBRON",       "JAARINRICHTING",
    "DATUMINRICHTING", "PUTEIGENAARID", "X_RD",    "Y_RD",     "KWALITEITSCODE", "CREATIONDATE",
    "MODIFICATIONDATE"};
