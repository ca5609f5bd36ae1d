/*
 * Provides the database and the global objects that the export tests run on. SetUp() creates the
 * singletons but opens no database; a test then calls OpenTemplateCopy() or OpenDatabase(), after
 * which DB() and IDs() can be used. The template is built once and copied per test, so changes
 * made by one test do not reach another. CloseDatabase() and TearDown() undo the steps in reverse
 * order, because the later objects lean on the earlier ones.
 */
#include "ExportTestSupport.h"

#include "DatabaseContent.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "TDACDatabaseConnection.h"
#include "TDACQuery.h"
#include "TFirebirdSink.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcsStof.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The first call builds the file and later calls return the same path, since both statics are
// initialised once. The folder is declared before the path because the lambda writes into it; it
// is removed with its contents when the program ends.
const QString& ExportTemplateDatabase() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("template.fdb"));
        const TResourcePaths paths = TResourcePaths::InFolder(SourceDir() + QStringLiteral("/resources"));
        BuildDatabaseFile(file, true, [&](TFirebirdSink& aSink) { WriteTemplateContent(aSink, paths); });
        return file;
    }();
    return path;
}

// Derived fixtures call this before anything else, because opening a database goes through the
// connection singleton made here. The language is set explicitly so that the Dutch texts the tests
// expect do not depend on a stored choice.
void ExportDbTest::SetUp() {
    DbTempDirTest::SetUp();
    TVersionInfo::CreateSingleton();
    TDACDatabaseConnection::CreateSingleton();
    TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\Exporting"),
                                       SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
    SetLanguage(QStringLiteral("Nederlands"));
}

void ExportDbTest::TearDown() {
    // Has to come first: closing reaches the database through the connection singleton, which is
    // destroyed two lines further on.
    CloseDatabase();
    TLanguagesManager::DestroySingleton();
    TDACDatabaseConnection::DestroySingleton();
    TVersionInfo::DestroySingleton();
    DbTempDirTest::TearDown();
}

TDACDatabase& ExportDbTest::OpenTemplateCopy(const QString& aName, TDACServerDBType aType) {
    const QString path = Path(aName);
    // QFile::copy() does not overwrite, so a file left under this name would make it fail.
    QFile::remove(path);
    if (!QFile::copy(ExportTemplateDatabase(), path))
        throw Exception(QStringLiteral("Cannot copy the template to ") + path);
    // Gives the owner read and write access whatever permissions came along with the copy, as the
    // tests insert rows and alter tables.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return OpenDatabase(path, aType);
}

// Connects first, because the record-set definitions depend on the kind of database and the
// substance cache is handed the connection. An open database must be closed with CloseDatabase()
// before this is called again, since the definitions and the cache are created anew here.
TDACDatabase& ExportDbTest::OpenDatabase(const QString& aPath, TDACServerDBType aType) {
    TDACDatabase& db = DB();
    db.Connect(aType, aPath, aPath, QString::fromLatin1(TestDbUser), QString::fromLatin1(TestDbPassword),
               false, QString());
    db.SetServerBoolTrue(QStringLiteral("Y"));
    db.SetServerBoolFalse(QStringLiteral("N"));
    CreateRecordSetDefinitions(db.DBType());
    TdcsStof::CreateSingleton(&db);
    // Set last, so CloseDatabase() takes down the definitions and the cache only after all of them
    // were made.
    FOpen = true;
    return db;
}

void ExportDbTest::CloseDatabase() {
    // Makes a second call harmless: a test may close the database itself and TearDown() will still
    // call this.
    if (!FOpen)
        return;
    // The cache was created with a pointer to the database, so it goes before the connection does.
    TdcsStof::DestroySingleton();
    DestroyRecordSetDefinitions();
    DB().Disconnect();
    FOpen = false;
}

// The object belongs to the connection singleton, so the reference is valid only between SetUp()
// and TearDown().
TDACDatabase& ExportDbTest::DB() {
    return *TDACDatabaseConnection::GetSingleton().DACDatabase();
}

void ExportDbTest::SetLanguage(const QString& aLanguage) {
    TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
}

// Reads the first column of each row and keeps the order of the statement; a statement without
// rows gives an empty vector. Add ORDER BY where the order matters.
std::vector<int64_t> ExportDbTest::IDs(const QString& aSQL) {
    std::vector<int64_t> ids;
    std::unique_ptr<TDACQuery> query = DB().OpenQuery(aSQL);
    for (; !query->Eof(); query->Next())
        ids.push_back(query->AsLargeInt(0));
    query->Close();
    return ids;
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart has to check for existence itself.
QByteArray ExportDbTest::ReadFile(const QString& aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An existing file is cut to nothing before the data is written. The file is closed when the local
// object goes out of scope, so it is complete once this returns.
void ExportDbTest::WriteFile(const QString& aPath, const QByteArray& aData) {
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write ") + aPath);
    file.write(aData);
}

QStringList ExportDbTest::Files() const {
    // Folders are listed as well as files, sorted by name, so comparing the list with the expected
    // names reveals leftovers of a failed export.
    return QDir(FTempDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
}

// A small hand-made data set on the template's networks and substances:
//  101 "0012": two tubes, networks LMG (1); samples M-001 (2015), M-002 (no date, year 2016) in tube 1,
//       M-003 (2014, laboratory 1) in tube 2, M-008 (1999, outside the period) in tube 1
//  102: water-company well (VITENS, 5) that is also in LMG; installed 1900-01-01; M-004
//  103: tube without depths, no installation date; M-005
//  104: spring (type 1), tube without depths, network BRON-ZL (3); M-006
//  105: tube at 20 to 30 m; M-007
const QStringList& HandMadeData() {
    // Rows come before the rows that refer to them. The analyses and values are derived from the
    // samples: sample 2001 gets analysis 3001 and value 4001, all for substance 3. An odd analysis
    // ID gives 0.123456789 with code V, an even one 0.01 with code D, so M-001 has V and M-002 has
    // D. Sample 2003 alone goes to laboratory 1.
    static const QStringList data = {
        "INSERT INTO PUTEIGENAAR (PUTEIGENAARID, PUTEIGENAARCODE) VALUES (1, 'PROV-GR')",
        "INSERT INTO PUTEIGENAAR (PUTEIGENAARID, PUTEIGENAARCODE) VALUES (2, 'DWB-V')",
        "INSERT INTO LAB (LABID, LABCODE) VALUES (1, 'EIGEN')",
        "INSERT INTO LAB (LABID, LABCODE) VALUES (2, 'LAB-A')",
        "INSERT INTO MEETRONDE (MEETRONDEID, NAAM) VALUES (1, 'Ronde 1')",
        "INSERT INTO PUT (PUTID, CODE, CODETNO, PUTGROEP, TYPEBRON, JAARINRICHTING, DATUMINRICHTING, "
        "PUTEIGENAARID, "
        "X_RD, Y_RD, KWALITEITSCODE) VALUES (101, '0012', 'B12C0034', 'G1', 0, 1950, '1950-06-15', 1, "
        "123456, "
        "456789, 1)",
        "INSERT INTO PUT (PUTID, CODE, CODETNO, PUTGROEP, TYPEBRON, JAARINRICHTING, DATUMINRICHTING, "
        "PUTEIGENAARID, "
        "X_RD, Y_RD, KWALITEITSCODE) VALUES (102, 'W-2', 'B30A0001', 'G2', 0, 1900, '1900-01-01', 2, 200000, "
        "500000, 2)",
        "INSERT INTO PUT (PUTID, CODE, CODETNO, PUTGROEP, TYPEBRON, JAARINRICHTING, DATUMINRICHTING, "
        "PUTEIGENAARID, "
        "X_RD, Y_RD, KWALITEITSCODE) VALUES (103, 'P-3', NULL, NULL, 0, NULL, NULL, 1, 150000, 400000, NULL)",
        "INSERT INTO PUT (PUTID, CODE, CODETNO, PUTGROEP, TYPEBRON, JAARINRICHTING, DATUMINRICHTING, "
        "PUTEIGENAARID, "
        "X_RD, Y_RD, KWALITEITSCODE) VALUES (104, 'BR-4', 'B62A0004', 'BR', 1, 1980, '1980-02-29', 1, "
        "190000, "
        "310000, 1)",
        "INSERT INTO PUT (PUTID, CODE, CODETNO, PUTGROEP, TYPEBRON, JAARINRICHTING, DATUMINRICHTING, "
        "PUTEIGENAARID, "
        "X_RD, Y_RD, KWALITEITSCODE) VALUES (105, 'P-5', 'B40C0005', 'G1', 0, 2001, '2001-12-31', 1, 160000, "
        "410000, 1)",
        "INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) VALUES (1, 101, 1)",
        "INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) VALUES (2, 102, 5)",
        "INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) VALUES (3, 102, 1)",
        "INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) VALUES (4, 103, 1)",
        "INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) VALUES (5, 104, 3)",
        "INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) VALUES (6, 105, 1)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM, KWALITEITSCODE) "
        "VALUES "
        "(1011, 101, 1, 2.5, 4.5, 2)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM, KWALITEITSCODE) "
        "VALUES "
        "(1012, 101, 2, 10, 12, 1)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM, KWALITEITSCODE) "
        "VALUES "
        "(1021, 102, 1, 5, 6, 1)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM, KWALITEITSCODE) "
        "VALUES "
        "(1031, 103, 1, NULL, NULL, 1)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM, KWALITEITSCODE) "
        "VALUES "
        "(1041, 104, 1, NULL, NULL, 3)",
        "INSERT INTO BUIS (BUISID, PUTID, BUISNR, FILTERDIEPTEBOVENM, FILTERDIEPTEONDERM, KWALITEITSCODE) "
        "VALUES "
        "(1051, 105, 1, 20, 30, 1)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2001, 'M-001', 1011, 1, '2015-03-09', 2015, 0)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2002, 'M-002', 1011, 1, NULL, 2016, 0)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2003, 'M-003', 1012, 1, '2014-07-01', 2014, 1)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2004, 'M-004', 1021, 1, '2015-05-05', 2015, 0)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2005, 'M-005', 1031, 1, '2015-01-01', 2015, 0)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2006, 'M-006', 1041, 1, '2015-02-02', 2015, 0)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2007, 'M-007', 1051, 1, '2015-02-02', 2015, 0)",
        "INSERT INTO MONSTER (MONSTERID, MONSTERNR, BUISID, MEETRONDEID, MONSTERDATUM, MONSTERJAAR, "
        "KWALITEITSCODE) "
        "VALUES (2008, 'M-008', 1011, 1, '1999-01-01', 1999, 0)",
        "INSERT INTO ANALYSE (ANALYSEID, MONSTERID, LABID) SELECT MONSTERID + 1000, MONSTERID, "
        "IIF(MONSTERID = 2003, 1, 2) FROM MONSTER",
        "INSERT INTO MEETWAARDE (MEETWAARDEID, ANALYSEID, STOFID, CONCENTRATIE, CONCENTRATIECODE) SELECT "
        "ANALYSEID + 1000, ANALYSEID, 3, IIF(MOD(ANALYSEID, 2) = 0, 0.01, 0.123456789), IIF(MOD(ANALYSEID, "
        "2) = "
        "0, "
        "'D', 'V') FROM ANALYSE",
    };
    // The statements are to be run in list order: the last two select from tables filled just
    // before, so a sample added after them would get no analysis and no value.
    return data;
}
