#pragma once

#include <QString>
#include <QStringList>

// The rows of a small monitoring data set for the trend of substance 1 per tube:
// - well 1, tube 1 (10-12 m): "< 0.1" three times, then 0.3, 0.5, 0.8 (S 12); tube 2 (20-22 m): three
//   results; a result of substance 3 that must stay out;
// - well 2 without tubes; well 3, tube 1 without depth, one result of five without a date;
// - well 4 with a tube but no results of substance 1.
inline QStringList TrendFixtureRows() {
    QStringList rows = {
        "INSERT INTO PUT (PUTID, CODE, X_RD, Y_RD, TYPEBRON) VALUES (1, 'B01', 100000, 400000, 0)",
        "INSERT INTO PUT (PUTID, CODE, X_RD, Y_RD, TYPEBRON) VALUES (2, 'B02', 110000, 410000, 0)",
        "INSERT INTO PUT (PUTID, CODE, X_RD, Y_RD, TYPEBRON) VALUES (3, 'B03', 120000, 420000, 0)",
        "INSERT INTO PUT (PUTID, CODE, X_RD, Y_RD, TYPEBRON) VALUES (4, 'B04', 130000, 430000, 0)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM) VALUES (11, 1, 1, "
        "10, 12)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM) VALUES (12, 1, 2, "
        "20, 22)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM) VALUES (31, 3, 1, "
        "NULL, NULL)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM) VALUES (41, 4, 1, "
        "5, 6)",
    };
    struct TRow {
        int Buis;
        const char* Date; // NULL for none
        int Stof;
        double Value;
        const char* Code;
    };
    const TRow results[] = {
        {11, "'2001-03-01'", 1, 0.1, "D"}, {11, "'2002-03-01'", 1, 0.1, "Q"},
        {11, "'2003-03-01'", 1, 0.1, "R"}, {11, "'2004-03-01'", 1, 0.3, "V"},
        {11, "'2005-03-01'", 1, 0.5, "V"}, {11, "'2006-03-01'", 1, 0.8, "V"},
        {11, "'2006-03-01'", 3, 9.0, "V"}, {12, "'2001-06-01'", 1, 0.2, "V"},
        {12, "'2002-06-01'", 1, 0.1, "D"}, {12, "'2003-06-01'", 1, 0.4, "V"},
        {31, "'2010-01-15'", 1, 0.2, "V"}, {31, "'2011-01-15'", 1, 0.3, "V"},
        {31, "NULL", 1, 0.9, "V"},         {31, "'2012-01-15'", 1, 0.25, "V"},
        {31, "'2013-01-15'", 1, 0.6, "V"}, {41, "'2010-01-15'", 3, 0.2, "V"},
    };
    int id = 100;
    for (const TRow& row : results) {
        ++id;
        rows << QStringLiteral("INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MONSTERDATUM) VALUES (%1, "
                               "'M%1', %2, %3)")
                    .arg(id)
                    .arg(row.Buis)
                    .arg(QString::fromLatin1(row.Date));
        rows << QStringLiteral("INSERT INTO ANALYSE (ANALYSEID, MONSTERID) VALUES (%1, %1)").arg(id);
        rows << QStringLiteral("INSERT INTO MEETWAARDE (MEETWAARDEID, ANALYSEID, STOFID, CONCENTRATIE, "
                               "CONCENTRATIECODE) VALUES (%1, %1, %2, %3, '%4')")
                    .arg(id)
                    .arg(row.Stof)
                    .arg(row.Value)
                    .arg(QString::fromLatin1(row.Code));
    }
    return rows;
}

// The tables of TrendFixtureRows with only the columns the trend reads.
inline QStringList TrendFixtureTables() {
    return {
        "CREATE TABLE PUT (PUTID BIGINT, CODE VARCHAR(20), X_RD INTEGER, Y_RD INTEGER, TYPEBRON INTEGER)",
        "CREATE TABLE BUIS (BUISID BIGINT, PUTID BIGINT, BUISNR INTEGER, FILTERDIEPTEBOVENM DOUBLE "
        "PRECISION, "
        "FILTERDIEPTEONDERM DOUBLE PRECISION)",
        "CREATE TABLE MONSTER (MONSTERID BIGINT, MONSTERNR VARCHAR(50), BUISID BIGINT, MONSTERDATUM "
        "TIMESTAMP)",
        "CREATE TABLE ANALYSE (ANALYSEID BIGINT, MONSTERID BIGINT)",
        "CREATE TABLE MEETWAARDE (MEETWAARDEID BIGINT, ANALYSEID BIGINT, STOFID BIGINT, CONCENTRATIE DOUBLE "
        "PRECISION, CONCENTRATIECODE VARCHAR(1))"};
}
