/*
 * Runs the database tool as a separate process and checks its exit codes, its messages and the
 * contents of the files it builds. The suite fixture builds one template and one demo up front,
 * and the tests query them through Rows and Single, which turn results into plain text that can be
 * compared directly. SchemaTables holds the expected tables and columns and also drives the digest
 * that compares two demos made from one seed. The error cases start from a fresh folder with one
 * old file in it and check that the file survives. Tests share the two built databases, so a test
 * that changes data has to build its own, as the access layer test at the end does.
 */
#include "DbTestSupport.h"
#include "FbApi.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Result of one finished run. An FExitCode of -1 stands for a run that crashed, so it matches
// neither the 0 nor the 1 that the tests expect.
struct TToolRun {
    int FExitCode;
    QString FOut;
    QString FErr;
};

// Blocks until the tool ends or ten minutes have passed. QProcess gathers both output pipes while
// it waits, so a long progress report cannot stall the tool on a full pipe, and the texts read
// afterwards are complete for a finished run.
TToolRun RunTool(const QStringList& aArguments) {
    QProcess process;
    process.start(QStringLiteral(FREATICA_DBTOOL_PATH), aArguments);
    process.waitForFinished(600000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString Resources() {
    return QDir(SourceDir()).filePath(QStringLiteral("resources"));
}

// Every row of a query with its fields as text ("<null>" for null), fields joined by "|".
QStringList Rows(const QString& aPath, const QString& aSQL) {
    std::unique_ptr<TFbAttachment> db = TFbClient::Load(QString()).Attach(
        aPath, {QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
    // Declared after the attachment and before the cursor, so that destruction runs the other way
    // round: cursor, transaction, attachment. Keep this order, because the cursor is opened on the
    // transaction and both come from the attachment.
    std::shared_ptr<TFbTransaction> transaction = db->StartTransaction(true);
    std::unique_ptr<TFbCursor> cursor = db->OpenCursor(*transaction, aSQL);
    QStringList rows;
    while (cursor->Fetch()) {
        QStringList fields;
        // CHAR columns arrive padded with spaces, so fields are trimmed before they are compared.
        // This also makes a field of spaces look the same as an empty one; null stays distinct as
        // "<null>".
        for (int i = 0; i < cursor->FieldCount(); ++i)
            fields.append(cursor->IsNull(i) ? QStringLiteral("<null>") : cursor->AsString(i).trimmed());
        rows.append(fields.join(u'|'));
    }
    return rows;
}

// For queries that should give exactly one row. Another number of rows gives a text such as "<0
// rows>" or "<2 rows>", which shows up readably in a failed comparison. Where the caller applies
// toInt(), that text becomes 0.
QString Single(const QString& aPath, const QString& aSQL) {
    const QStringList rows = Rows(aPath, aSQL);
    return rows.size() == 1 ? rows.front() : QStringLiteral("<%1 rows>").arg(rows.size());
}

// The tables of the version-12 schema with their columns in the order the program relies on.
const std::vector<std::pair<QString, QStringList>>& SchemaTables() {
    // Built once, on the first call, and shared by reference afterwards. The order of the columns
    // matters twice: it is compared with the field positions in the database, and the first column
    // is the sort key of the digest in TheSameSeedGivesTheSameContents. A table added here
    // therefore needs a first column that puts its rows in a fixed order.
    static const std::vector<std::pair<QString, QStringList>> tables = {
        {"PUT",
         {"PUTID", "CODE", "CODETNO", "PUTGROEP", "TYPEBRON", "JAARINRICHTING", "DATUMINRICHTING",
          "PUTEIGENAARID", "X_RD", "Y_RD", "KWALITEITSCODE", "CREATIONDATE", "MODIFICATIONDATE"}},
        {"BUIS",
         {"BUISID", "PUTID", "BUISNR", "FILTERDIEPTEBOVENM", "FILTERDIEPTEONDERM", "KWALITEITSCODE",
          "CREATIONDATE", "MODIFICATIONDATE"}},
        {"BUIS_META",
         {"BUISID", "PAST_PERC", "MAIZ_PERC", "ACRO_PERC", "GRHO_PERC", "ORCH_PERC", "FBLB_PERC", "URBA_PERC",
          "NATU_PERC", "SWAT_PERC", "GWTT_P05_YR", "GWTT_P50_YR", "GWTT_P95_YR"}},
        {"MONSTER",
         {"MONSTERID", "MONSTERNR", "BUISID", "MEETRONDEID", "MONSTERDATUM", "MONSTERJAAR",
          "KWALITEITSCODE"}},
        {"ANALYSE", {"ANALYSEID", "MONSTERID", "LABID", "ANALYSETIMESTAMP"}},
        {"MEETWAARDE", {"MEETWAARDEID", "ANALYSEID", "STOFID", "CONCENTRATIE", "CONCENTRATIECODE"}},
        {"STOF",
         {"STOFID", "NAAMNL", "NAAMUK", "CASNR", "AQUOCODE", "TOELATINGBEGINDATUM", "TOELATINGEINDDATUM",
          "TOELATINGBEGINDATUM2", "TOELATINGEINDDATUM2", "TOELATINGLANDBGEBRUIK", "TOELATINGNIETLANDBGEBRUIK",
          "TOELATINGGEWASBESCHERMING", "TOELATINGBIOCIDE", "OPMERKINGNL", "OPMERKINGUK", "AANTALMEETWAARDEN",
          "PRODUCTGROEPCODE"}},
        {"PRODUCTGROEP", {"PRODUCTGROEPCODE", "OMSCHRIJVINGNL", "OMSCHRIJVINGUK"}},
        {"STOFRELATIE", {"STOFRELATIEID", "STOFIDIN", "STOFIDOUT", "STOFRELATIETYPECODE"}},
        {"MEETNET", {"MEETNETID", "NAAM", "MEETNETCODE", "HOORTBIJID"}},
        {"PUTXMEETNET", {"PUTXMEETNETID", "PUTID", "MEETNETID"}},
        {"SYSDBINFO", {"DBVERSION", "DBVERSIONDATA", "DBNAME"}},
        {"SYSTABLES", {"TABLENAME", "HIGHESTID", "TABLEID"}},
    };
    return tables;
}

// One template and one demo of 20 000 values for the whole suite: building them is the slow part.
class DbToolDatabaseTest : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite. The folder has to exist
    // before the two paths are taken from it. The exit codes are only stored here and are checked
    // in SetUp.
    static void SetUpTestSuite() {
        FFolder = new QTemporaryDir();
        FTemplate = FFolder->filePath(QStringLiteral("template.fdb"));
        FDemo = FFolder->filePath(QStringLiteral("demo.fdb"));
        FTemplateRun = new TToolRun(RunTool({"template", FTemplate, "--resources", Resources()}));
        FDemoRun = new TToolRun(
            RunTool({"demo", FDemo, "--values", "20000", "--seed", "9", "--resources", Resources()}));
    }
    // Deleting the QTemporaryDir also removes the folder with the databases in it, so nothing may
    // use the paths after this.
    static void TearDownTestSuite() {
        delete FTemplateRun;
        delete FDemoRun;
        delete FFolder;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body. After a failed build each test
    // of the suite thus reports the tool's own error text instead of a string of failing queries.
    void SetUp() override {
        ASSERT_EQ(FTemplateRun->FExitCode, 0) << FTemplateRun->FErr.toStdString();
        ASSERT_EQ(FDemoRun->FExitCode, 0) << FDemoRun->FErr.toStdString();
    }

    static QTemporaryDir* FFolder;
    static QString FTemplate;
    static QString FDemo;
    static TToolRun* FTemplateRun;
    static TToolRun* FDemoRun;
};
QTemporaryDir* DbToolDatabaseTest::FFolder = nullptr;
QString DbToolDatabaseTest::FTemplate;
QString DbToolDatabaseTest::FDemo;
TToolRun* DbToolDatabaseTest::FTemplateRun = nullptr;
TToolRun* DbToolDatabaseTest::FDemoRun = nullptr;

// Compares the highest ID that SYSTABLES records for a table with the real maximum in that table.
// TABLEID holds the name of the key column, so a row "STOFRELATIE|103|STOFRELATIEID" leads to
// SELECT COALESCE(MAX(STOFRELATIEID), -1) FROM STOFRELATIE, which must give 103. An empty table
// counts as -1. The result is empty when all rows agree; otherwise it holds one readable line per
// difference.
QStringList SysTablesMismatches(const QString& aPath) {
    QStringList mismatches;
    for (const QString& row :
         Rows(aPath, QStringLiteral("SELECT TABLENAME, HIGHESTID, TABLEID FROM SYSTABLES"))) {
        const QStringList fields = row.split(u'|');
        const QString highest =
            Single(aPath, QStringLiteral("SELECT COALESCE(MAX(%1), -1) FROM %2").arg(fields[2], fields[0]));
        if (highest != fields[1])
            mismatches.append(row + QStringLiteral(" but the highest ID is ") + highest);
    }
    return mismatches;
}

TEST_F(DbToolDatabaseTest, TheTemplateNamesTheApplicationAndVersions) {
    // Comparing the whole list, not one value, also demands that SYSDBINFO has exactly one row.
    EXPECT_EQ(Rows(FTemplate, "SELECT DBNAME, DBVERSION, DBVERSIONDATA FROM SYSDBINFO"),
              QStringList{"FREATICA|12|302"});
    // The engine's own tool reads the file as well.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {"-q", "-user", "SYSDBA", "-password", "masterkey", FTemplate});
    isql.write("SELECT DBNAME FROM SYSDBINFO;\n");
    // isql reads commands until its input ends. Without closing the channel it would keep waiting
    // for more and the wait below would run into its time limit.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(isql.readAllStandardOutput()).contains(QStringLiteral("FREATICA")));
}

TEST_F(DbToolDatabaseTest, EveryTableHasItsColumnsInTheDocumentedOrder) {
    // The comparison covers the full list, so an extra, missing or moved column fails as well as a
    // renamed one. System table names are padded CHAR values, hence the TRIM in the query.
    for (const auto& [table, columns] : SchemaTables()) {
        EXPECT_EQ(Rows(FTemplate, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                 "WHERE RDB$RELATION_NAME='%1' ORDER BY RDB$FIELD_POSITION")
                                      .arg(table)),
                  columns)
            << table.toStdString();
    }
    // For these tables the columns are not checked, just that the tables exist.
    for (const char* table : {"PUTEIGENAAR", "LAB", "MEETRONDE", "MONSTERXMONSTERPARAMETER"}) {
        EXPECT_FALSE(
            Rows(FTemplate, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'")
                                .arg(QLatin1String(table)))
                .isEmpty())
            << table;
    }
}

TEST_F(DbToolDatabaseTest, KeysAreThoseTheUpgradeStepsLeave) {
    // Gives one row per key column, as "TABLE TYPE COLUMN", in the order of the columns within the
    // key. It gets there from the constraint through its index to the index segments. An unknown
    // constraint name gives an empty list, so a missing key fails the comparison.
    const auto keyColumns = [&](const char* aConstraint) {
        return Rows(FTemplate,
                    QStringLiteral("SELECT TRIM(c.RDB$RELATION_NAME) || ' ' || TRIM(c.RDB$CONSTRAINT_TYPE) "
                                   "|| ' ' || TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                                   "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME=c.RDB$INDEX_NAME "
                                   "WHERE c.RDB$CONSTRAINT_NAME='%1' ORDER BY s.RDB$FIELD_POSITION")
                        .arg(QLatin1String(aConstraint)));
    };
    // The primary key of MONSTER is the pair MONSTERNR and BUISID, in that order. MONSTERID is
    // unique through a constraint of its own, MONSTER_UK01, and that is the key the foreign keys
    // further down refer to.
    EXPECT_EQ(keyColumns("MONSTER_PK"),
              QStringList({"MONSTER PRIMARY KEY MONSTERNR", "MONSTER PRIMARY KEY BUISID"}));
    EXPECT_EQ(keyColumns("MONSTER_UK01"), QStringList({"MONSTER UNIQUE MONSTERID"}));
    EXPECT_EQ(keyColumns("BUIS_META_PK"), QStringList({"BUIS_META PRIMARY KEY BUISID"}));
    EXPECT_EQ(keyColumns("SYSTABLES_PK"), QStringList({"SYSTABLES PRIMARY KEY TABLENAME"}));
    // A null flag of 1 means NOT NULL, which a column of a primary key has to be.
    EXPECT_EQ(Single(FTemplate, "SELECT TRIM(RDB$FIELD_NAME), RDB$NULL_FLAG FROM RDB$RELATION_FIELDS "
                                "WHERE RDB$RELATION_NAME='MONSTER' AND RDB$FIELD_NAME='MONSTERNR'"),
              QStringLiteral("MONSTERNR|1"));
    // RDB$CONST_NAME_UQ names the key that a foreign key points to. Two of these must point to
    // MONSTER_UK01 and not to the primary key of MONSTER, and BUIS_META_FK01 must point to
    // BUIS_PK. All three cascade on both update and delete.
    for (const char* foreignKey : {"ANALYSE_FK02", "MONSTERXMONSTERPARAMETER_FK02", "BUIS_META_FK01"}) {
        EXPECT_EQ(Single(FTemplate, QStringLiteral("SELECT TRIM(RDB$CONST_NAME_UQ), TRIM(RDB$UPDATE_RULE), "
                                                   "TRIM(RDB$DELETE_RULE) FROM RDB$REF_CONSTRAINTS "
                                                   "WHERE RDB$CONSTRAINT_NAME='%1'")
                                        .arg(QLatin1String(foreignKey))),
                  QString::fromLatin1(foreignKey) == QLatin1String("BUIS_META_FK01")
                      ? QStringLiteral("BUIS_PK|CASCADE|CASCADE")
                      : QStringLiteral("MONSTER_UK01|CASCADE|CASCADE"))
            << foreignKey;
    }
}

TEST_F(DbToolDatabaseTest, TheTemplateHoldsTheReferenceDataAndNoMonitoringData) {
    // These counts follow from the reference data that the tool loads from the resources folder. A
    // change to that data means changing the numbers here too.
    EXPECT_EQ(Single(FTemplate, "SELECT COUNT(*) FROM STOF"), QStringLiteral("157"));
    EXPECT_EQ(Single(FTemplate, "SELECT COUNT(*) FROM MEETNET"), QStringLiteral("26"));
    EXPECT_EQ(Single(FTemplate, "SELECT COUNT(*) FROM PRODUCTGROEP"), QStringLiteral("9"));
    // The filter leaves just 102 and 103, so 103 is the highest relation ID in the template. The
    // access layer test depends on this when it expects 104 as the next one.
    EXPECT_EQ(Rows(FTemplate,
                   "SELECT STOFRELATIEID, STOFIDIN, STOFIDOUT, STOFRELATIETYPECODE FROM STOFRELATIE "
                   "WHERE STOFRELATIEID > 100 ORDER BY 1"),
              QStringList({"102|563|258|M", "103|563|738|M"}));
    // A substance may lack a product group and still carry its admission flags; the null must
    // arrive as a null and not as an empty code.
    EXPECT_EQ(Single(FTemplate,
                     "SELECT PRODUCTGROEPCODE, TOELATINGGEWASBESCHERMING, TOELATINGBIOCIDE FROM STOF "
                     "WHERE STOFID=563"),
              QStringLiteral("<null>|Y|Y"));
    for (const char* table : {"PUT", "BUIS", "BUIS_META", "MONSTER", "ANALYSE", "MEETWAARDE", "PUTXMEETNET"})
        EXPECT_EQ(Single(FTemplate, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), "0")
            << table;
    EXPECT_EQ(Single(FTemplate, "SELECT COUNT(*) FROM STOF WHERE AANTALMEETWAARDEN <> 0"),
              QStringLiteral("0"));
    EXPECT_EQ(Single(FTemplate, "SELECT COUNT(*) FROM SYSTABLES"), QStringLiteral("13"));
    // Empty tables take part in this check too: where SYSTABLES lists one, its HIGHESTID has to be
    // -1.
    EXPECT_EQ(SysTablesMismatches(FTemplate), QStringList());
}

TEST_F(DbToolDatabaseTest, TheDemoHasAboutTheValuesAskedForAndEveryJoinResolves) {
    // The generator may miss the requested 20000 by five percent either way. The exact count found
    // here is the yardstick for the checks that follow.
    const int values = Single(FDemo, "SELECT COUNT(*) FROM MEETWAARDE").toInt();
    EXPECT_GE(values, 19000);
    EXPECT_LE(values, 21000);
    // The joins of the measurement loader and of the workbook export lose no value.
    EXPECT_EQ(Single(FDemo,
                     "SELECT COUNT(*) FROM PUT, BUIS, MONSTER, ANALYSE, MEETWAARDE, STOF, PUTEIGENAAR, "
                     "MEETRONDE, LAB WHERE PUT.PUTID=BUIS.PUTID AND BUIS.BUISID=MONSTER.BUISID "
                     "AND MONSTER.MONSTERID=ANALYSE.MONSTERID AND ANALYSE.ANALYSEID=MEETWAARDE.ANALYSEID "
                     "AND MEETWAARDE.STOFID=STOF.STOFID AND PUTEIGENAAR.PUTEIGENAARID=PUT.PUTEIGENAARID "
                     "AND MONSTER.MEETRONDEID=MEETRONDE.MEETRONDEID AND ANALYSE.LABID=LAB.LABID")
                  .toInt(),
              values);
    // A well that belongs to no monitoring network would be counted here.
    EXPECT_EQ(Single(FDemo, "SELECT COUNT(*) FROM PUT WHERE NOT EXISTS "
                            "(SELECT 1 FROM PUTXMEETNET X WHERE X.PUTID=PUT.PUTID)"),
              QStringLiteral("0"));
    // The keys held back during the load are all in place.
    const QString foreignKeys = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS "
                                               "WHERE RDB$CONSTRAINT_TYPE='FOREIGN KEY'");
    // The template was built without a bulk load of measurements, so its number of foreign keys is
    // what the demo must end up with.
    EXPECT_EQ(Single(FDemo, foreignKeys), Single(FTemplate, foreignKeys));
    // The counts stored per substance must add up to the number of measurements that are really
    // there.
    EXPECT_EQ(Single(FDemo, "SELECT SUM(AANTALMEETWAARDEN) FROM STOF").toInt(), values);
    EXPECT_EQ(SysTablesMismatches(FDemo), QStringList());
    EXPECT_EQ(Single(FDemo, "SELECT DBNAME, DBVERSION, DBVERSIONDATA FROM SYSDBINFO"),
              QStringLiteral("FREATICA|12|302"));
}

TEST_F(DbToolDatabaseTest, StatsOfASubstanceInEveryFormat) {
    // Takes the substance with the most values, so the statistics have enough to work on. The
    // lowest STOFID wins a tie, which keeps the choice the same from run to run.
    const QString stof =
        Single(FDemo, "SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID");
    // The wells' values of the substance: the records the command counts without other criteria.
    const int wellValues =
        Single(FDemo, "SELECT COUNT(*) FROM MEETWAARDE W JOIN ANALYSE A ON A.ANALYSEID = "
                      "W.ANALYSEID JOIN MONSTER M ON M.MONSTERID = A.MONSTERID JOIN BUIS B "
                      "ON B.BUISID = M.BUISID JOIN PUT P ON P.PUTID = B.PUTID WHERE "
                      "W.STOFID = " +
                          stof + " AND COALESCE(P.TYPEBRON, 0) = 0")
            .toInt();
    const QStringList common = {"stats",       FDemo, "--stof",      stof,
                                "--reference", "0.1", "--resources", Resources()};

    const TToolRun json = RunTool(common + QStringList{"--format", "json"});
    ASSERT_EQ(json.FExitCode, 0) << json.FErr.toStdString();
    const QJsonObject figures = QJsonDocument::fromJson(json.FOut.toUtf8()).object();
    EXPECT_EQ(figures.value("records").toInt(), wellValues);
    // Each record is either a detect or falls in one of the three censored groups, so the four
    // figures add up to the number of records. A key missing from the JSON reads as 0 and makes
    // the sum fall short if its group has records.
    EXPECT_EQ(figures.value("detects").toInt() + figures.value("censored_d").toInt() +
                  figures.value("censored_q").toInt() + figures.value("censored_r").toInt(),
              wellValues);
    const QJsonObject p50 = figures.value("p50").toObject();
    for (const char* method : {"kaplan_meier", "ros", "lognormal_mle"})
        EXPECT_TRUE(p50.contains(QLatin1String(method))) << method;
    EXPECT_TRUE(figures.value("wells_above").isObject());

    const TToolRun csv = RunTool(common + QStringList{"--format", "csv", "--language", "en"});
    ASSERT_EQ(csv.FExitCode, 0) << csv.FErr.toStdString();
    // value() gives an empty string for an index past the end, so output that is too short fails
    // the comparisons below instead of stopping the test program.
    const QStringList lines = csv.FOut.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), "key,figure,kaplan_meier,ros,lognormal_mle");
    // A figure that does not depend on a method fills the first of the three method columns and
    // leaves the other two empty, hence the two commas at the end.
    EXPECT_EQ(lines.value(1), QStringLiteral("records,Number of results,%1,,").arg(wellValues));

    // No format is given, so this also covers text as the default. The years select no
    // measurements, and that is a normal outcome: exit code 0 with a message, unlike the unknown
    // substance below, which gives exit code 1.
    const TToolRun text = RunTool(common + QStringList{"--language", "nl", "--years", "1900-1901"});
    ASSERT_EQ(text.FExitCode, 0) << text.FErr.toStdString();
    EXPECT_TRUE(text.FOut.contains("Aantal meetresultaten: 0\n")) << text.FOut.toStdString();
    EXPECT_TRUE(text.FOut.contains("geen meetresultaten in de selectie")) << text.FOut.toStdString();

    const TToolRun unknown = RunTool({"stats", FDemo, "--stof", "987654", "--resources", Resources()});
    EXPECT_EQ(unknown.FExitCode, 1);
    EXPECT_TRUE(unknown.FErr.contains("Substance 987654 is not in the database"))
        << unknown.FErr.toStdString();
}

TEST_F(DbToolDatabaseTest, TheSameSeedGivesTheSameContents) {
    const QString again = FFolder->filePath(QStringLiteral("demo-again.fdb"));
    // The number of values and the seed must stay the same as those in SetUpTestSuite, because the
    // result is compared with the demo built there.
    const TToolRun run =
        RunTool({"demo", again, "--values", "20000", "--seed", "9", "--resources", Resources()});
    ASSERT_EQ(run.FExitCode, 0) << run.FErr.toStdString();
    // Hashes the rows and not the file. Sorting by the first column makes the result independent
    // of the order in which the engine stores the rows. SELECT * takes in CREATIONDATE and
    // MODIFICATIONDATE as well, so the generator has to give the same dates for the same seed.
    const auto digest = [](const QString& aPath) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const auto& [table, columns] : SchemaTables()) {
            for (const QString& row :
                 Rows(aPath, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, columns.front())))
                hash.addData(row.toUtf8());
        }
        return hash.result().toHex();
    };
    EXPECT_EQ(digest(again), digest(FDemo));
}

struct TErrorCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and use only
    // letters, digits and underscores.
    const char* FName;
    QStringList FArguments; // "%dir" is replaced by the test's own folder
    // Part of the expected error text, not necessarily the whole line; "%dir" is replaced in it as
    // well.
    const char* FMessage;
};

class DbToolErrorTest : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(DbToolErrorTest, GivesOneLineAndAFailingExitCode) {
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("existing.fdb"));
    {
        // The block closes the file, which writes its contents to disk before the tool looks at
        // it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    // A copy, because the parameter is const and the folder differs for each case.
    QStringList arguments = GetParam().FArguments;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%dir"), folder.path());
    const TToolRun run = RunTool(arguments);
    // Exactly 1, so a crash, which RunTool reports as -1, does not pass for a proper refusal.
    EXPECT_EQ(run.FExitCode, 1);
    EXPECT_EQ(run.FErr.count(u'\n'), 1) << run.FErr.toStdString();
    EXPECT_TRUE(run.FErr.contains(
        QString::fromUtf8(GetParam().FMessage).replace(QStringLiteral("%dir"), folder.path())))
        << run.FErr.toStdString();
    // A failed build leaves an existing file alone and no half-made file behind.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old content"));
    // The full listing must be the one old file, which rules out both a new database and a
    // leftover from the build.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"existing.fdb"});
}

// The stats cases name existing.fdb, which holds plain text and is no database, so their messages
// can appear only if the arguments are checked before the file is opened. ForcedBuildThatFails
// gets past the check on an existing file through --force and then fails on the missing schema
// script; it is the case that shows the old file is replaced only after a build succeeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbToolErrorTest,
    ::testing::Values(
        TErrorCase{"ExistingFileWithoutForce",
                   {"template", "%dir/existing.fdb"},
                   "%dir/existing.fdb already exists; use --force to replace it"},
        TErrorCase{"ValuesNotANumber",
                   {"demo", "%dir/new.fdb", "--values", "many"},
                   "--values needs a whole number from 1 to 1000000000, not \"many\""},
        TErrorCase{"ValuesZero", {"demo", "%dir/new.fdb", "--values", "0"}, "not \"0\""},
        TErrorCase{"SeedNegative", {"demo", "%dir/new.fdb", "--values", "10", "--seed", "-3"}, "not \"-3\""},
        TErrorCase{"DemoWithoutValues", {"demo", "%dir/new.fdb"}, "demo needs --values N"},
        TErrorCase{"WellsZero",
                   {"demo", "%dir/new.fdb", "--values", "10", "--wells", "0"},
                   "--wells needs a whole number from 1 to 10000000, not \"0\""},
        TErrorCase{"TemplateWithWells",
                   {"template", "%dir/new.fdb", "--wells", "5"},
                   "--wells belongs to the demo command"},
        TErrorCase{"MissingFolder", {"template", "%dir/no/such/folder/x.fdb"}, "does not exist"},
        TErrorCase{"StatsWithoutSubstance", {"stats", "%dir/existing.fdb"}, "stats needs --stof ID"},
        TErrorCase{"StatsFormat",
                   {"stats", "%dir/existing.fdb", "--stof", "1", "--format", "xml"},
                   "--format needs text, csv or json"},
        TErrorCase{"StatsReference",
                   {"stats", "%dir/existing.fdb", "--stof", "1", "--reference", "0"},
                   "--reference needs a number above 0"},
        TErrorCase{"UnknownCommand", {"renovate", "%dir/new.fdb"}, "Unknown command \"renovate\""},
        TErrorCase{"ForcedBuildThatFails",
                   {"template", "%dir/existing.fdb", "--force", "--resources", "%dir/nothing"},
                   "Cannot read \"%dir/nothing/database/Freatica_schema_12.sql\""}),
    [](const ::testing::TestParamInfo<TErrorCase>& aInfo) { return std::string(aInfo.param.FName); });

} // namespace

namespace {

// The program's own access layer accepts a copy of the template as a current database.
class TemplateThroughAccessLayerTest : public DbTempDirTest {};

TEST_F(TemplateThroughAccessLayerTest, PassesTheFileCheckAndHandsOutTheNextIDs) {
    const QString path = Path(QStringLiteral("copy.fdb"));
    // Builds a template of its own instead of using the shared one, since the test inserts a row
    // further down.
    const TToolRun run = RunTool({"template", path, "--resources", Resources()});
    ASSERT_EQ(run.FExitCode, 0) << run.FErr.toStdString();
    std::unique_ptr<TDACDatabase> db = ConnectDatabase(path);
    EXPECT_TRUE(db->InquireSysDbInfo());
    EXPECT_EQ(db->DBVersion(), 12);
    EXPECT_EQ(db->DBVersionData(), 302);
    EXPECT_EQ(db->DBName(), QStringLiteral("FREATICA"));
    // PUT is empty, so its highest ID counts as -1 and the first ID handed out is 0.
    EXPECT_EQ(db->GetNewID(QStringLiteral("PUT"), QStringLiteral("PUTID")), 0);
    // The highest relation in the template is 103, so the next is 104, the ID that the insert
    // below uses.
    EXPECT_EQ(db->GetNewID(QStringLiteral("STOFRELATIE"), QStringLiteral("STOFRELATIEID")), 104);
    // Scripts of later versions insert relations by position.
    EXPECT_EQ(db->ExecuteDirect(QStringLiteral("insert into STOFRELATIE values(104,563,111,'M')")), 1);
    // The 70 relations of the template plus the one just inserted.
    EXPECT_EQ(
        db->SingleValueFetch(QStringLiteral("COUNT(*)"), QStringLiteral("STOFRELATIE"), QString()).toInt(),
        71);
}

} // namespace
