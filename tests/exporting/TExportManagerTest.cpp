/*
 * Checks TExportManager against the hand-made data set, where the expected rows can be worked out
 * by hand. Manager() supplies a manager with complete criteria; a test changes what it needs, runs
 * one of the three exports and reads the workbook back through Row(). Further tests cover the
 * generated SQL, the criteria file, refused input and what is left on disk after a failure. The
 * sheet layout returns in the expected row numbers: headers in row 1, a title in row 3 and data
 * from row 5, with a blank row before and after each title.
 */
#include "TExportManager.h"

#include "Exception.h"
#include "ExportTestSupport.h"
#include "FileAccessError.h"
#include "Format.h"
#include "TDACQuery.h"
#include "WorkbookReadBack.h"

#include <QDate>
#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Substance 1 has no values; substance 3 has the rows below.
constexpr int64_t StofLeeg = 1;
constexpr int64_t Stof = 3;

// Each test gets its own copy of the template with the hand-made rows in it, and the connection
// stays open during the test.
class ExportManagerTest : public ExportDbTest {
protected:
    void SetUp() override {
        ExportDbTest::SetUp();
        OpenTemplateCopy();
        for (const QString& statement : HandMadeData())
            DB().ExecuteDirect(statement);
        for (const int64_t id : IDs(QStringLiteral("SELECT MEETNETID FROM MEETNET ORDER BY MEETNETID")))
            FAllNetworks.Add(id);
    }

    // A manager with the usual criteria: both substances, 2000-2020, wells, depths 0-15 (not filtering
    // unless asked), every network.
    std::unique_ptr<TExportManager> Manager(int32_t aType = 0, bool aFilters = false) {
        // All five criteria are set here because an export with one missing ends in an assertion.
        // The empty substance comes first, so by default its title is in row 3, that of substance
        // 3 in row 6, and the data starts in row 8.
        auto manager = std::make_unique<TExportManager>(&DB());
        manager->SetStofSelection({StofLeeg, Stof});
        manager->SetSelectionPeriode(2000, 2020);
        manager->SetSelectionTypeMeetlocatie(aType);
        manager->SetSelectionFilterDiepte(0, 15, aFilters);
        manager->SetSelectionMeetnetID(&FAllNetworks, QStringLiteral("LMG (alle), DWB (alle)"));
        return manager;
    }

    // The cells of one data row as (type, value) pairs from column 1, blanks as ("", "").
    static QStringList Row(const TReadWorkbook& aBook, int aRow, int aColumns,
                           const QString& aSheet = QStringLiteral("Sheet1")) {
        // The list counts from 0 and the sheet from 1, so cells[21] is column 22. Tests ask for
        // one column more than the export has, which shows that nothing was written beyond the
        // last one.
        QStringList cells;
        for (int col = 1; col <= aColumns; ++col) {
            const TReadCell cell = aBook.At(aSheet, aRow, col);
            cells << (aBook.Has(aSheet, aRow, col) ? cell.Type + QLatin1Char(':') + cell.Value : QString());
        }
        return cells;
    }

    // Kept in the fixture because Manager() passes its address on; this way the list outlives the
    // managers that a test holds.
    TInt64List FAllNetworks;
};

// Shortens the expected rows. An empty text compares equal to the null string that Row() gives for
// a blank cell.
QStringList Cells(std::initializer_list<const char*> aCells) {
    QStringList list;
    for (const char* cell : aCells)
        list << QString::fromUtf8(cell);
    return list;
}

TEST_F(ExportManagerTest, ExportThreeWritesEveryColumnOfEveryMatchingValue) {
    const QString path = Path(QStringLiteral("values.xlsx"));
    // Seven rows: M-001, M-002, M-003, M-005 and M-007 once, and M-004 twice because well 102 is
    // in two networks. M-006 drops out as a spring and M-008 because 1999 lies before the period.
    EXPECT_EQ(Manager()->ExportSelection3(path), 7);
    const TReadWorkbook book = ReadWorkbook(path);
    ASSERT_EQ(book.Sheets, QStringList{QStringLiteral("Sheet1")});
    const QString s = QStringLiteral("Sheet1");

    // Headers, then the empty substance's title and its empty row, then the second substance.
    const QStringList headers = Row(book, 1, 28);
    EXPECT_EQ(headers[0], QStringLiteral("s:Putcode"));
    EXPECT_EQ(headers[16], QStringLiteral("s:Monsterdatum"));
    EXPECT_EQ(headers[21], QStringLiteral("s:Concentratiecode"));
    EXPECT_EQ(headers[26], QStringLiteral("s:Databaseversie"));
    EXPECT_EQ(headers[27], QString());
    // A substance without values still gets its title, so the next title follows three rows
    // further on.
    EXPECT_EQ(book.At(s, 3, 1).Value, QStringLiteral("1,2,4-triazool (288-88-0)"));
    EXPECT_EQ(book.At(s, 6, 1).Value, QStringLiteral("1,2-dichloorpropaan (78-87-5)"));
    for (int row : {2, 4, 5, 7})
        EXPECT_EQ(Row(book, row, 28), QStringList(28, QString())) << "row " << row;
    // The data starts in row 8 and there are seven rows, so 14 is the last one.
    EXPECT_EQ(book.LastRow(s), 14);

    // Well "0012" (a number), tube 1, sample M-001.
    EXPECT_EQ(
        Row(book, 8, 28),
        Cells({"n:12",      "s:B12C0034", "s:G1",     "s:Put",   "n:1950",        "d:1950-06-15",
               "s:PROV-GR", "n:123456",   "n:456789", "n:1",     "n:1",           "n:2.5",
               "n:4.5",     "n:2",        "s:LMG",    "s:M-001", "d:2015-03-09",  "n:2015",
               "n:0",       "s:Ronde 1",  "s:LAB-A",  "s:V",     "n:0.123456789", "s:1,2-dichloorpropaan",
               "s:78-87-5", "s:G",        "s:v4.3.2", ""}));
    // Columns are counted from 1 here: 6 is the installation date and 23 the concentration, which
    // must keep its digits and so has no fixed number format.
    EXPECT_EQ(book.At(s, 8, 6).Format, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(book.At(s, 8, 23).Format, QStringLiteral("General"));
    // The sample without a date is in the period by its year and leaves the date empty.
    EXPECT_EQ(Row(book, 9, 28).mid(15, 4), Cells({"s:M-002", "", "n:2016", "n:0"}));
    // Laboratory 1: the owner's code.
    EXPECT_EQ(Row(book, 10, 28).mid(10, 12),
              Cells({"n:2", "n:10", "n:12", "n:1", "s:LMG", "s:M-003", "d:2014-07-01", "n:2014", "n:1",
                     "s:Ronde 1", "s:PROV-GR", "s:V"}));
    // The water-company well: "*" in both of its network rows; installed in 1900, so no date.
    for (int row : {11, 12}) {
        const QStringList cells = Row(book, row, 28);
        EXPECT_EQ(cells.mid(0, 9),
                  Cells({"s:W-2", "s:B30A0001", "s:G2", "s:Put", "n:1900", "", "s:DWB-V", "s:*", "s:*"}))
            << "row " << row;
    }
    // Both rows have the same well, tube and sample, and the statement sorts on nothing else.
    // Their order is therefore open, and the codes are sorted before the comparison.
    QStringList codes{Row(book, 11, 28)[14], Row(book, 12, 28)[14]};
    codes.sort();
    EXPECT_EQ(codes, Cells({"s:LMG", "s:VITENS"}));
    // The tube without depths (no depth criterion) and the deep tube.
    EXPECT_EQ(Row(book, 13, 28).mid(0, 16),
              Cells({"s:P-3", "", "", "s:Put", "", "", "s:PROV-GR", "n:150000", "n:400000", "", "n:1", "", "",
                     "n:1", "s:LMG", "s:M-005"}));
    EXPECT_EQ(Row(book, 14, 28).mid(10, 6), Cells({"n:1", "n:20", "n:30", "n:1", "s:LMG", "s:M-007"}));
}

TEST_F(ExportManagerTest, ExportsOneAndTwoHaveTheirOwnColumns) {
    // Changes the language before a manager is made, so headers, titles and the word for the well
    // are expected in English.
    SetLanguage(QStringLiteral("English, UK"));
    const QString wells = Path(QStringLiteral("wells.xlsx"));
    // Export 1 lists tubes and not samples: tubes 1 and 2 of well 101, well 102 twice for its
    // networks, and wells 103 and 105. Samples M-001 and M-002 share tube 1 and together give one
    // row.
    EXPECT_EQ(Manager()->ExportSelection1(wells), 6);
    const TReadWorkbook book1 = ReadWorkbook(wells);
    const QString s = QStringLiteral("Sheet1");
    const QStringList headers1 = Row(book1, 1, 17);
    EXPECT_EQ(headers1.mid(13),
              Cells({"s:Filter quality code", "s:Monitoring network", "s:Database version", ""}));
    EXPECT_EQ(book1.At(s, 6, 1).Value, QStringLiteral("1,2-dichloropropane (78-87-5)"));
    // Here the network column has the full name, where exports 2 and 3 have the code.
    EXPECT_EQ(Row(book1, 8, 17), Cells({"n:12", "s:B12C0034", "s:G1", "s:Well", "n:1950", "d:1950-06-15",
                                        "s:PROV-GR", "n:123456", "n:456789", "n:1", "n:1", "n:2.5", "n:4.5",
                                        "n:2", "s:Landelijk Meetnet Grondwaterkwaliteit", "s:v4.3.2", ""}));
    // Row 9 is already tube 2, which shows that the second sample of tube 1 did not get a row of
    // its own.
    EXPECT_EQ(Row(book1, 9, 17)[10], QStringLiteral("n:2"));
    EXPECT_EQ(book1.LastRow(s), 13);

    const QString samples = Path(QStringLiteral("samples.xlsx"));
    // Export 2 has a row per sample and network, so the count equals that of export 3 on this
    // data. It has 22 columns and leaves out the concentration and substance columns.
    EXPECT_EQ(Manager()->ExportSelection2(samples), 7);
    const TReadWorkbook book2 = ReadWorkbook(samples);
    EXPECT_EQ(Row(book2, 1, 23).mid(14),
              Cells({"s:Network code", "s:Sample number", "s:Sampling date", "s:Sampling year",
                     "s:Sample quality code", "s:Sampling round", "s:Laboratory", "s:Database version", ""}));
    EXPECT_EQ(Row(book2, 8, 23).mid(14), Cells({"s:LMG", "s:M-001", "d:2015-03-09", "n:2015", "n:0",
                                                "s:Ronde 1", "s:LAB-A", "s:v4.3.2", ""}));
}

TEST_F(ExportManagerTest, TheDepthCriterionAndTheTypeChooseTheTubes) {
    // With a depth criterion, tubes without depths and the deep tube drop out.
    const QString filtered = Path(QStringLiteral("filtered.xlsx"));
    // The range 0 to 15 removes M-005, whose tube has no depths, and M-007 at 20 to 30 m, leaving
    // five of the seven rows. In SQL a comparison with NULL is not true, so a missing depth never
    // meets the criterion.
    EXPECT_EQ(Manager(0, true)->ExportSelection3(filtered), 5);

    // Springs: only tubes without depths; the four tube cells stay empty.
    const QString springs = Path(QStringLiteral("springs.xlsx"));
    // Type 1 leaves just M-006 of well 104. Its network is number 3, which is in the list of all
    // networks.
    EXPECT_EQ(Manager(1)->ExportSelection3(springs), 1);
    const TReadWorkbook book = ReadWorkbook(springs);
    EXPECT_EQ(Row(book, 8, 16),
              Cells({"s:BR-4", "s:B62A0004", "s:BR", "s:Bron", "n:1980", "d:1980-02-29", "s:PROV-GR",
                     "n:190000", "n:310000", "n:1", "", "", "", "", "s:BRON-ZL", "s:M-006"}));

    // A network selection without the wells' networks gives titles only.
    auto manager = Manager();
    TInt64List other;
    // No hand-made well is linked to network 2.
    other.Add(2);
    manager->SetSelectionMeetnetID(&other, QStringLiteral("PMG"));
    const QString none = Path(QStringLiteral("none.xlsx"));
    EXPECT_EQ(manager->ExportSelection3(none), 0);
    // The titles still go to rows 3 and 6, and row 6 is the last one because no data follows.
    EXPECT_EQ(ReadWorkbook(none).LastRow(QStringLiteral("Sheet1")), 6);
}

TEST_F(ExportManagerTest, AFullSheetGoesOnInTheNextWithHeadersAndTheSubstanceTitle) {
    auto manager = Manager();
    // With nine rows per sheet, the data starting in row 8 leaves room for M-001 and M-002 only.
    // The other five rows go to Sheet2, which repeats the headers in row 1 and the title in row 3
    // and fills rows 5 to 9.
    manager->SetRowLimit(9);
    const QString path = Path(QStringLiteral("sheets.xlsx"));
    EXPECT_EQ(manager->ExportSelection3(path), 7);
    const TReadWorkbook book = ReadWorkbook(path);
    ASSERT_EQ(book.Sheets, (QStringList{"Sheet1", "Sheet2"}));
    const QString s1 = QStringLiteral("Sheet1"), s2 = QStringLiteral("Sheet2");
    EXPECT_EQ(book.LastRow(s1), 9);
    EXPECT_EQ(book.At(s1, 9, 16).Value, QStringLiteral("M-002"));
    // The header row must be the same on both sheets, up to and including the blank column 28.
    EXPECT_EQ(Row(book, 1, 28, s2), Row(book, 1, 28, s1));
    EXPECT_EQ(book.At(s2, 3, 1).Value, QStringLiteral("1,2-dichloorpropaan (78-87-5)"));
    EXPECT_FALSE(book.Has(s2, 2, 1) || book.Has(s2, 4, 1));
    EXPECT_EQ(book.At(s2, 5, 16).Value, QStringLiteral("M-003"));
    EXPECT_EQ(book.LastRow(s2), 9);

    // A title that no longer fits opens the next sheet as well.
    manager->SetRowLimit(5);
    manager->SetStofSelection({Stof, StofLeeg});
    // Writes to the path used above, so this also replaces an existing workbook.
    EXPECT_EQ(manager->ExportSelection1(path), 6);
    const TReadWorkbook wells = ReadWorkbook(path);
    EXPECT_EQ(wells.Sheets.size(), 7);
    EXPECT_EQ(wells.At(QStringLiteral("Sheet7"), 3, 1).Value, QStringLiteral("1,2,4-triazool (288-88-0)"));
    EXPECT_EQ(wells.LastRow(QStringLiteral("Sheet7")), 3);
}

TEST_F(ExportManagerTest, TheCriteriaFileListsTheSelection) {
    // The criteria file prints the current date in the short form of the default locale, so the
    // expected text has %DATE% in its place and is completed at run time.
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    struct TCase {
        const char* Language;
        int32_t Type;
        const char* Expected;
    };
    // The second case takes springs, for which the depth line reads "not applicable" although the
    // manager was given 0 to 15. The first prints the range although the manager does not filter
    // on it. The network text appears just as it was handed over, so "alle" stays Dutch in the
    // English file.
    for (const TCase& c : {
             TCase{"Nederlands", 0,
                   "Freatica - selectiecriteria van de export\r\nVersie: 4.3.2\r\nDatum: %DATE%\r\n\r\n"
                   "Selectiecriteria\r\n\r\n"
                   "Stof (CAS-nummer)                  : 1,2,4-triazool (288-88-0)\r\n"
                   "Stof (CAS-nummer)                  : 1,2-dichloorpropaan (78-87-5)\r\n\r\n"
                   "Periode                            : 2000 - 2020\r\n\r\n"
                   "Type meetlocatie                   : Put\r\n\r\n"
                   "Filterdiepte (m-mv)                : 0.00 - 15.00\r\n"
                   "Meetnetten                         : LMG (alle), DWB (alle) \r\n"},
             TCase{"English, UK", 1,
                   "Freatica - selection criteria of the export\r\nVersion: 4.3.2\r\nDate: %DATE%\r\n\r\n"
                   "Selection criteria\r\n\r\n"
                   "Substance (CAS number)             : 1,2,4-triazole (288-88-0)\r\n"
                   "Substance (CAS number)             : 1,2-dichloropropane (78-87-5)\r\n\r\n"
                   "Period                             : 2000 - 2020\r\n\r\n"
                   "Type of sampling location          : Spring\r\n\r\n"
                   "Filter depth (m bgl)               : not applicable\r\n"
                   "Monitoring networks                : LMG (alle), DWB (alle) \r\n"},
         }) {
        SCOPED_TRACE(c.Language);
        SetLanguage(QString::fromUtf8(c.Language));
        const QString path = Path(QStringLiteral("criteria.txt"));
        Manager(c.Type)->ExportSelectionCriteria(path);
        // Compares the file byte for byte after decoding, including the CRLF line ends and the
        // space after the networks.
        EXPECT_EQ(QString::fromUtf8(ReadFile(path)), QString::fromUtf8(c.Expected).replace("%DATE%", date));
    }
}

TEST_F(ExportManagerTest, TheSettersRefuseInvalidCriteriaAndKeepTheOldValues) {
    TExportManager manager(&DB());
    // An end year before the first year is refused, but equal years are a valid period of one
    // year, as the next call shows.
    EXPECT_EQ(ExceptionMessage([&] { manager.SetSelectionPeriode(2005, 2004); }),
              QStringLiteral("TExportManager.SetSelectionPeriode : het eindjaar ligt voor het beginjaar."));
    manager.SetSelectionPeriode(2005, 2005);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase {
        double Begin, End;
        const char* Message;
    };
    const QString top = QStringLiteral("de bovenkant van het filter mag niet negatief zijn");
    const QString bottom = QStringLiteral("de onderkant van het filter mag niet negatief zijn");
    const QString order = QStringLiteral("de bovenkant van het filter ligt dieper dan de onderkant");
    // The top is checked before the bottom and the order last: (-1, -2) breaks several rules and
    // reports the top. NaN and infinity are refused as well, with the wording for negative values.
    // Each message gets the method name in front and a full stop behind.
    for (const auto& [begin, end, message] :
         {std::tuple{-1.0, 5.0, top + " (-1)"}, std::tuple{1.0, -0.5, bottom + " (-0.5)"},
          std::tuple{10.0, 5.0, order + " (10, 5)"}, std::tuple{-1.0, -2.0, top + " (-1)"},
          std::tuple{nan, 5.0, top + " (NAN)"}, std::tuple{1.0, inf, bottom + " (INF)"}}) {
        EXPECT_EQ(ExceptionMessage([&] { manager.SetSelectionFilterDiepte(begin, end); }),
                  QStringLiteral("TExportManager.SetSelectionFilterDiepte : ") + message + ".");
    }
    // Equal top and bottom are accepted; only a top below the bottom is refused.
    manager.SetSelectionFilterDiepte(10, 10);
    // Type 2 is refused, as are a null list of networks and a null database; these raise
    // EAssertionFailed, while the wrong ranges above give a message for the user.
    EXPECT_THROW(manager.SetSelectionTypeMeetlocatie(2), EAssertionFailed);
    EXPECT_THROW(manager.SetSelectionMeetnetID(nullptr, QString()), EAssertionFailed);
    EXPECT_THROW(TExportManager(nullptr), EAssertionFailed);
}

TEST_F(ExportManagerTest, AMissingCriterionOrNetworkIsAnAssertionBeforeAnyFile) {
    const QString path = Path(QStringLiteral("x.xlsx"));
    // The filter depth is the one criterion left out here; everything else is set, so the
    // assertion can only concern that one.
    TExportManager incomplete(&DB());
    incomplete.SetStofSelection({Stof});
    incomplete.SetSelectionPeriode(2000, 2020);
    incomplete.SetSelectionTypeMeetlocatie(0);
    incomplete.SetSelectionMeetnetID(&FAllNetworks, QString());
    EXPECT_THROW(incomplete.ExportSelectionCriteria(Path(QStringLiteral("x.txt"))), EAssertionFailed);
    EXPECT_THROW(incomplete.ExportSelection3(path), EAssertionFailed);

    auto manager = Manager();
    // The setter takes an empty list without complaint; the refusal comes when something is to be
    // written.
    TInt64List empty;
    manager->SetSelectionMeetnetID(&empty, QString());
    EXPECT_THROW(manager->ExportSelectionCriteria(Path(QStringLiteral("x.txt"))), EAssertionFailed);
    EXPECT_THROW(manager->ExportSelection1(path), EAssertionFailed);
    // A path of just a space is refused too, even with complete criteria.
    EXPECT_THROW(Manager()->ExportSelection2(QStringLiteral(" ")), EAssertionFailed);
    // The database is still the one file in the folder, so the checks ran before a workbook or
    // criteria file was created.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("export.fdb")});
}

TEST_F(ExportManagerTest, TheStatementFollowsTheCriteria) {
    // Filtering is switched on, and the next call replaces the range with fractions to show that
    // they appear in the SQL with a decimal point.
    auto manager = Manager(0, true);
    manager->SetSelectionFilterDiepte(0.5, 12.25);
    TInt64List networks;
    // 5 goes in before 1, and the expected text has IN (5,1): the order of the list is kept and
    // not sorted.
    networks.Add(5);
    networks.Add(1);
    manager->SetSelectionMeetnetID(&networks, QString());
    // The text is compared literally, double spaces included, so a change in layout alone will
    // fail this test. The arguments 2 and 3 are the export and the substance ID; the ID returns as
    // Meetwaarde.StofID = 3.
    EXPECT_EQ(
        manager->SelectionSQL(2, 3),
        QStringLiteral(
            "SELECT Put.PutID, Put.Code, Put.CodeTNO, Put.PutGroep, Put.TypeBron, Put.JaarInrichting, "
            "Put.DatumInrichting, Put.X_RD, Put.Y_RD, Buis.BuisNr, Buis.FilterDiepteBovenM, "
            "Buis.FilterDiepteOnderM, "
            "PutEigenaar.PutEigenaarCode, Monster.MonsterNr, Monster.MonsterDatum, Monster.MonsterJaar, "
            "Monster.KwaliteitsCode, Lab.LabID, Lab.LabCode, Meetnet.MeetnetCode, Meetnet.HoortBijID,  "
            "Put.KwaliteitsCode QPut, Buis.KwaliteitsCode QBuis, Meetronde.Naam NaamMeetronde FROM  Put, "
            "Buis, "
            "PutxMeetnet, Meetnet, PutEigenaar, Monster, Analyse, Meetwaarde, Meetronde, Lab  WHERE "
            "Put.PutID = "
            "Buis.PutID  AND   PutEigenaar.PutEigenaarID = Put.PutEigenaarID  AND   PutxMeetnet.PutID = "
            "Put.PutID  "
            "AND   PutxMeetnet.MeetnetID = Meetnet.MeetnetID  AND   Buis.BuisID = Monster.BuisID  AND   "
            "Monster.MonsterID = Analyse.MonsterID  AND   Analyse.AnalyseID = Meetwaarde.AnalyseID  AND   "
            "Monster.MeetrondeID = Meetronde.MeetrondeID  AND   Analyse.LabID = Lab.LabID  AND   "
            "Meetwaarde.StofID = 3 AND   Buis.FilterDiepteBovenM >=0.5 AND   Buis.FilterDiepteOnderM <= "
            "12.25 "
            "AND   Put.TypeBron = 0 AND   COALESCE(extract(year from Monster.MonsterDatum), "
            "Monster.MonsterJaar) "
            ">= 2000 AND   COALESCE(extract(year from Monster.MonsterDatum), Monster.MonsterJaar) <= 2020 "
            "AND   "
            "(Meetnet.MeetnetID IN (5,1)) ORDER BY Put.PutID, Buis.BuisNr, Monster.MonsterNr"));

    // 450 networks: three IN lists of 200, 200 and 50 joined with OR.
    TInt64List many;
    for (int i = 1; i <= 450; ++i)
        many.Add(i);
    manager->SetSelectionMeetnetID(&many, QString());
    const QString sql = manager->SelectionSQL(1, 3);
    // Three lists need two ORs. The next two checks pin the places where the lists break, after
    // 200 and after 400, so no ID is skipped or repeated there.
    EXPECT_EQ(sql.count(QStringLiteral(" OR ")), 2);
    EXPECT_TRUE(sql.contains(QStringLiteral(",200)) OR (Meetnet.MeetnetID IN (201,")));
    EXPECT_TRUE(sql.contains(QStringLiteral(",400)) OR (Meetnet.MeetnetID IN (401,")));
    // The statement of export 1 groups on the columns it shows, which is what turns several
    // samples of a tube into one row per network.
    EXPECT_TRUE(sql.endsWith(QStringLiteral(",450)) GROUP BY Put.PutID, Put.Code, Put.CodeTNO, Put.PutGroep, "
                                            "Put.TypeBron, Put.JaarInrichting,        "
                                            "Put.DatumInrichting, Put.KwaliteitsCode, Put.X_RD, Put.Y_RD,    "
                                            "   Buis.BuisNr, Buis.FilterDiepteBovenM, "
                                            "Buis.FilterDiepteOnderM, Buis.KwaliteitsCode,        "
                                            "PutEigenaar.PutEigenaarCode,        Meetnet.Naam, "
                                            "Meetnet.HoortBijID ORDER BY Put.PutID, Buis.BuisNr")));
    // Springs: both depths null, whatever the range.
    manager->SetSelectionTypeMeetlocatie(1);
    // The manager still has the range 0.5 to 12.25 from above, yet the statement asks for empty
    // depths.
    EXPECT_TRUE(manager->SelectionSQL(3, 3).contains(
        QStringLiteral(" AND   Buis.FilterDiepteBovenM is null AND   Buis.FilterDiepteOnderM is null AND   "
                       "Put.TypeBron = 1")));
}

// Pins the rule by which a database text becomes a cell. Plain decimal notation is a number, with
// a sign, exponent or missing digits on one side of the point allowed; anything else stays text.
TEST(ExportCellKindTest, TextsReadAsIntegersNumbersOrText) {
    struct TCase {
        const char* Text;
        TCellKind Kind;
        double Value;
    };
    // Integers cover the signed 32-bit range: -2147483648 still is one, 2147483648 becomes a
    // number. Fifteen digits are accepted as a number and sixteen stay text, which avoids rounding
    // a long code. A value too large for a double (1e400), spaces, commas, hexadecimal notation,
    // inf and nan are text as well.
    for (const TCase& c : {
             TCase{"0012", TCellKind::ckInteger, 12},
             TCase{"-2147483648", TCellKind::ckInteger, -2147483648.0},
             TCase{"+7", TCellKind::ckInteger, 7},
             TCase{"2147483648", TCellKind::ckNumber, 2147483648.0},
             TCase{"0.123456789", TCellKind::ckNumber, 0.123456789},
             TCase{"1.5E-7", TCellKind::ckNumber, 1.5e-7},
             TCase{"-.5", TCellKind::ckNumber, -0.5},
             TCase{"12.", TCellKind::ckNumber, 12},
             TCase{"123456789012345", TCellKind::ckNumber, 123456789012345.0},
             TCase{"1234567890123456", TCellKind::ckText, 0},
             TCase{"0.00000012345678901234567", TCellKind::ckText, 0},
             TCase{"1e400", TCellKind::ckText, 0},
             TCase{"", TCellKind::ckText, 0},
             TCase{" 12", TCellKind::ckText, 0},
             TCase{"12 ", TCellKind::ckText, 0},
             TCase{"1,5", TCellKind::ckText, 0},
             TCase{"1,000", TCellKind::ckText, 0},
             TCase{"0x1F", TCellKind::ckText, 0},
             TCase{"inf", TCellKind::ckText, 0},
             TCase{"nan", TCellKind::ckText, 0},
             TCase{"B12C0034", TCellKind::ckText, 0},
             TCase{"-", TCellKind::ckText, 0},
             TCase{".", TCellKind::ckText, 0},
             TCase{"1e", TCellKind::ckText, 0},
             TCase{"*", TCellKind::ckText, 0},
         }) {
        SCOPED_TRACE(c.Text);
        int64_t integer = 0;
        double number = 0;
        const TCellKind kind = ExportCellKind(QString::fromUtf8(c.Text), integer, number);
        EXPECT_EQ(kind, c.Kind);
        // The value is compared only for the kind that sets it; the 0 in the text cases is a
        // filler. A 32-bit integer fits a double exactly, so comparing with equality is sound.
        if (kind == TCellKind::ckInteger) {
            EXPECT_EQ(double(integer), c.Value);
        }
        if (kind == TCellKind::ckNumber) {
            EXPECT_EQ(number, c.Value);
        }
    }
}

TEST_F(ExportManagerTest, FileFailuresNameTheFileAndLeaveNothingBehind) {
    // A criteria file below a plain file fails before anything is written.
    WriteFile(Path(QStringLiteral("plain")), "x");
    const QString below = Path(QStringLiteral("plain/out.txt"));
    EXPECT_EQ(ExceptionMessage([&] { Manager()->ExportSelectionCriteria(below); }),
              QStringLiteral("Cannot access file \"%1\" from TExportManager.ExportSelectionCriteria. "
                             "(SystemMsg=\"Not a directory\")")
                  .arg(below));

    // A workbook path that is a folder: the criteria file just written goes again.
    const QString folder = Path(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(QDir().mkdir(folder));
    auto manager = Manager();
    // Written first, as in a full export, so that book.txt exists when the workbook fails.
    manager->ExportSelectionCriteria(TExportManager::CriteriaFileName(folder));
    EXPECT_EQ(ExceptionMessage([&] { manager->ExportSelection3(folder); }),
              QStringLiteral("Cannot access file \"%1\" from TExportManager.ExportSelection3. "
                             "(SystemMsg=\"Is a directory\")")
                  .arg(folder));
    // book.txt is missing from the list, so the failed export removed it, and no temporary file
    // stayed behind either.
    EXPECT_EQ(Files(), (QStringList{"book.xlsx", "export.fdb", "plain"}));
}

TEST_F(ExportManagerTest, AQueryErrorPassesUnchangedAndKeepsTheOlderWorkbook) {
    const QString path = Path(QStringLiteral("old.xlsx"));
    WriteFile(path, "older");
    // Export 2 selects Lab.LabCode, so dropping this column makes its query fail in the database
    // while the manager's criteria are still complete.
    DB().ExecuteDirect(QStringLiteral("ALTER TABLE LAB DROP LABCODE"));
    auto manager = Manager();
    manager->ExportSelectionCriteria(TExportManager::CriteriaFileName(path));
    try {
        manager->ExportSelection2(path);
        // Reached only when the export does not throw, which would otherwise let the test pass
        // without a check.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("LABCODE"))) << e.Message().toStdString();
        // A database error must keep its own message and not be reported as trouble with the file.
        EXPECT_FALSE(e.Message().startsWith(QStringLiteral("Cannot access file")));
    }
    // The older contents are intact, so a failing query does not cost the user the previous
    // workbook. The criteria file old.txt, written above, is gone again.
    EXPECT_EQ(ReadFile(path), QByteArray("older"));
    EXPECT_EQ(Files(), (QStringList{"export.fdb", "old.xlsx"}));
}

TEST_F(ExportManagerTest, AConnectionOfAnotherKindIsAnUnknownDBType) {
    // SetUp() opened the database as the default kind, so it is closed before the same file is
    // opened as another kind. The inserted rows are in the file and remain available.
    CloseDatabase();
    OpenDatabase(Path(QStringLiteral("export.fdb")), dtFDFirebirdEmbedded);
    const QString path = Path(QStringLiteral("other.xlsx"));
    // Connecting succeeds with this kind; it is the export that refuses it, and no file is left.
    EXPECT_EQ(ExceptionMessage([&] { Manager()->ExportSelection1(path); }), QStringLiteral("Unknown DBType"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("export.fdb")});
}

// An existing .xlsx ending is recognised in upper or lower case and kept as it is. Another ending
// is not replaced but extended, so b.xls becomes b.xls.xlsx. For the criteria file .xlsx is
// exchanged for .txt, and a name without an ending gets .txt added, so both files stand side by
// side under one name.
TEST(ExportFileNamesTest, TheWorkbookGetsXlsxAndTheCriteriaFileTxt) {
    EXPECT_EQ(TExportManager::WorkbookFileName(QStringLiteral("/a/Export")),
              QStringLiteral("/a/Export.xlsx"));
    EXPECT_EQ(TExportManager::WorkbookFileName(QStringLiteral("/a/b.XLSX")), QStringLiteral("/a/b.XLSX"));
    EXPECT_EQ(TExportManager::WorkbookFileName(QStringLiteral("/a/b.xls")), QStringLiteral("/a/b.xls.xlsx"));
    EXPECT_EQ(TExportManager::CriteriaFileName(QStringLiteral("/a/b.xlsx")), QStringLiteral("/a/b.txt"));
    EXPECT_EQ(TExportManager::CriteriaFileName(QStringLiteral("/a/b")), QStringLiteral("/a/b.txt"));
}

} // namespace
