/*
 * Builds the SQL that turns a version-12 database back into an older one. Back holds the single
 * step down from each version, and OldVersionStatements strings these steps together from 12
 * downwards, then sets the version number. Each step expects the database as the step before it
 * left it, so the steps can't be reordered or skipped.
 */
#include "OldVersionContent.h"

#include "Exception.h"
#include "Format.h"

namespace {

// What version aFrom - 1 held where version aFrom differs from it.
QStringList Back(int aFrom) {
    switch (aFrom) {
    // Each case is named after the newer version: this one turns 12 into 11.
    case 12:
        return {QStringLiteral("UPDATE MEETNET SET NAAM='Bronnenmeetnet' WHERE MEETNETID=3")};
    // Order matters: the two foreign keys that refer to MONSTER go first, then its keys, and only
    // then can MONSTERNR lose NOT NULL. The new primary key must exist before the foreign keys are
    // added again, as they refer to MONSTERID.
    case 11:
        // The samples had MONSTERID as primary key, the sample number a plain column after the tube.
        return {
            QStringLiteral("ALTER TABLE ANALYSE DROP CONSTRAINT ANALYSE_FK02"),
            QStringLiteral(
                "ALTER TABLE MONSTERXMONSTERPARAMETER DROP CONSTRAINT MONSTERXMONSTERPARAMETER_FK02"),
            QStringLiteral("ALTER TABLE MONSTER DROP CONSTRAINT MONSTER_UK01"),
            QStringLiteral("ALTER TABLE MONSTER DROP CONSTRAINT MONSTER_PK"),
            QStringLiteral("ALTER TABLE MONSTER ALTER MONSTERNR DROP NOT NULL"),
            QStringLiteral("ALTER TABLE MONSTER ALTER MONSTERNR POSITION 3"),
            QStringLiteral("ALTER TABLE MONSTER ADD CONSTRAINT PK_MONSTER_1 PRIMARY KEY (MONSTERID)"),
            QStringLiteral(
                "ALTER TABLE ANALYSE ADD CONSTRAINT ANALYSE_FK02 FOREIGN KEY (MONSTERID) REFERENCES "
                "MONSTER (MONSTERID) ON UPDATE CASCADE ON DELETE CASCADE"),
            QStringLiteral(
                "ALTER TABLE MONSTERXMONSTERPARAMETER ADD CONSTRAINT MONSTERXMONSTERPARAMETER_FK02 "
                "FOREIGN KEY (MONSTERID) REFERENCES MONSTER (MONSTERID) ON UPDATE CASCADE ON DELETE "
                "CASCADE"),
        };
    // The relations are deleted before HIGHESTID is computed, so that the stored maximum matches
    // the rows that remain.
    case 10:
        // Dichlobenil as a plain herbicide without its metabolite relations; counts not yet kept.
        return {
            QStringLiteral("UPDATE STOF SET PRODUCTGROEPCODE='H', TOELATINGBEGINDATUM2=NULL, "
                           "TOELATINGEINDDATUM2=NULL, TOELATINGBIOCIDE='N' WHERE STOFID=563"),
            QStringLiteral("UPDATE STOF SET TOELATINGEINDDATUM2=NULL WHERE STOFID=258"),
            QStringLiteral("DELETE FROM STOFRELATIE WHERE STOFRELATIEID IN (102, 103)"),
            QStringLiteral("UPDATE SYSTABLES SET HIGHESTID=(SELECT COALESCE(MAX(STOFRELATIEID), -1) FROM "
                           "STOFRELATIE) WHERE TABLENAME='STOFRELATIE'"),
            QStringLiteral("UPDATE STOF SET AANTALMEETWAARDEN=NULL"),
        };
    // This step changes the data version number and no other content.
    case 9:
        return {QStringLiteral("UPDATE SYSDBINFO SET DBVERSIONDATA=3")};
    // The NOT EXISTS test keeps well 445 from being linked to network 26 twice when that link is
    // already there.
    case 8:
        return {
            QStringLiteral(
                "UPDATE PUTXMEETNET SET MEETNETID=26 WHERE PUTID=445 AND MEETNETID=13 AND NOT EXISTS "
                "(SELECT 1 FROM PUTXMEETNET P WHERE P.PUTID=445 AND P.MEETNETID=26)"),
            QStringLiteral("UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Fungicides' WHERE PRODUCTGROEPCODE='F'"),
            QStringLiteral("UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Herbicides' WHERE PRODUCTGROEPCODE='H'"),
            QStringLiteral(
                "UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Insecticides' WHERE PRODUCTGROEPCODE='I'"),
            QStringLiteral(
                "UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Soil disinfection' WHERE PRODUCTGROEPCODE='G'"),
            QStringLiteral("UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Others' WHERE PRODUCTGROEPCODE='O'"),
            QStringLiteral("UPDATE STOF SET NAAMUK='endosulfan-beta' WHERE STOFID=116"),
            QStringLiteral("UPDATE STOF SET OPMERKINGNL='zie ook carfentrazone-ethyl' WHERE STOFID=167"),
            QStringLiteral("UPDATE STOF SET OPMERKINGNL=NULL WHERE STOFID IN (111, 112, 170)"),
            QStringLiteral("UPDATE STOF SET OPMERKINGUK=NULL WHERE STOFID IN (342, 420)"),
        };
    case 7:
        return {
            QStringLiteral("UPDATE STOF SET NAAMNL='ethyl-N-acetyl-N-butyl-beta-alanine' WHERE STOFID=328"),
            QStringLiteral("UPDATE STOF SET NAAMUK='1-naphthylacetic acid' WHERE STOFID=22"),
        };
    // The step for version 10 also updates these two columns; on the way down it has run before
    // they are dropped here.
    case 6:
        // The authorisation dates lived in the text columns only.
        return {
            QStringLiteral("ALTER TABLE STOF DROP TOELATINGBEGINDATUM2"),
            QStringLiteral("ALTER TABLE STOF DROP TOELATINGEINDDATUM2"),
        };
    // Both right-hand sides read the row as it was before the update, so the two IDs swap without
    // a helper column. A row with IN 5 and OUT 9 becomes IN 9 and OUT 5.
    case 5:
        // Metabolite relations pointed from the metabolite to its parent.
        return {QStringLiteral("UPDATE STOFRELATIE SET STOFIDIN=STOFIDOUT, STOFIDOUT=STOFIDIN WHERE "
                               "STOFRELATIETYPECODE='M'")};
    // Dropping the table also discards the rows in it.
    case 4:
        return {QStringLiteral("DROP TABLE BUIS_META")};
    case 3:
        return {QStringLiteral("ALTER TABLE MONSTER DROP KWALITEITSCODE")};
    // The loop in OldVersionStatements asks for 12 down to 3 at most, so this is reached only when
    // the version range grows without a new case.
    default:
        throw Exception(Format("Internal error: no way back from version %d", {aFrom}));
    }
}

} // namespace

bool IsOldVersion(int aVersion) {
    return aVersion >= OldestOldVersion && aVersion <= NewestOldVersion;
}

QStringList OldVersionStatements(int aVersion) {
    if (!IsOldVersion(aVersion))
        throw Exception(Format("Version %d is no older version: give a version from %d to %d",
                               {aVersion, OldestOldVersion, NewestOldVersion}));
    QStringList statements;
    // Stops one above the target, as Back(from) leads to from - 1. For version 9 it adds the steps
    // for 12, 11 and 10.
    for (int from = 12; from > aVersion; --from)
        statements += Back(from);
    // Set last, after the content has reached the state that the number stands for.
    statements.append(Format("UPDATE SYSDBINFO SET DBVERSION=%d", {aVersion}));
    return statements;
}
