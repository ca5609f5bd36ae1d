/*
 * Checks the rows of the exports by reaching them a second way and comparing the two. The fixture
 * opens a new demo database for each test, so changes made by one test do not reach another. The
 * first test reads a finished workbook back cell by cell and then counts the same values through
 * the measurement store; the second compares the two forms of the export statement directly; the
 * third writes each workbook in two modes and compares digests. Where a statement leaves the order
 * of equal sort keys open, the first two tests sort each run of equal keys on both sides before
 * comparing.
 */
#include "DateTimeUtils.h"
#include "DemoDatabase.h"
#include "ExportTestSupport.h"
#include "TDACAnalysisDataSource.h"
#include "TDACQuery.h"
#include "TExportManager.h"
#include "TMeetWaardenCached.h"
#include "TWorkbookWriter.h"
#include "WorkbookReadBack.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Export 3 of two substances on a demo database against the same rows written independently, and
// against the measurement store's selection for the same criteria.
class ExportDemoCrossCheckTest : public ExportDbTest {
protected:
    // The base SetUp runs first because it prepares what an open database relies on here. Google
    // Test calls this before each test, so the UPDATE and INSERT statements of a later test work
    // on a file of their own.
    void SetUp() override {
        ExportDbTest::SetUp();
        OpenDatabase(CopyOfDemoDatabase(Path(QStringLiteral("demo.fdb")), TDemoDatabase(300000, 11)));
    }

    // A cell as the read-back gives it: kind letter and value, numbers compared as numbers.
    static QString Normal(const QString& aType, const QString& aValue) {
        // Going through double with 17 significant digits gives one spelling per value: "0.50" and
        // "0.5" both become the same text, and two different doubles never do. Other kinds keep
        // their text, so a date reads "d:2010-05-03".
        if (aType == QLatin1String("n"))
            return QStringLiteral("n:") + QString::number(aValue.toDouble(), 'g', 17);
        return aType + QLatin1Char(':') + aValue;
    }

    // The cell a database text becomes.
    static QString Expected(const QString& aText) {
        // ExportCellKind tells the kind and fills the matching variable, so only the one belonging
        // to the returned kind is read below.
        int64_t integer = 0;
        double number = 0;
        switch (ExportCellKind(aText, integer, number)) {
        case TCellKind::ckInteger:
            // The integer is printed by way of double, as Normal prints what it reads back; 12
            // gives "n:12" on both sides.
            return QStringLiteral("n:") + QString::number(double(integer), 'g', 17);
        case TCellKind::ckNumber:
            return QStringLiteral("n:") + QString::number(number, 'g', 17);
        default:
            // An empty text stands for no cell at all, which the read-back loop also records as an
            // empty string; "s:" with nothing after it would never match.
            return aText.isEmpty() ? QString() : QStringLiteral("s:") + aText;
        }
    }
};

// The expected cells come from a statement written out here, not from the manager, so an error in
// the manager's own SQL cannot hide in both sides. The criteria below therefore appear twice, as
// setters and in the WHERE clause, and have to be changed together.
TEST_F(ExportDemoCrossCheckTest, ExportThreeEqualsIndependentSQLAndTheStoresSelection) {
    // Two substances small enough to read back quickly, in networks of several kinds.
    const std::vector<int64_t> stoffen = IDs(QStringLiteral(
        "SELECT FIRST 2 STOFID FROM MEETWAARDE GROUP BY STOFID HAVING COUNT(*) BETWEEN 300 AND 1500 "
        "ORDER BY COUNT(*) DESC, STOFID"));
    // The later loops take their rows from these substances; with fewer than two the test ends
    // here rather than pass on less data.
    ASSERT_EQ(stoffen.size(), 2u);
    const std::vector<int64_t> networkIDs =
        IDs(QStringLiteral("SELECT MEETNETID FROM MEETNET ORDER BY MEETNETID"));
    // Holds every network, which is why the independent statement needs no condition on the
    // network. It is declared before the manager and the store that get its address, so it
    // outlives both.
    TInt64List networks;
    for (const int64_t id : networkIDs)
        networks.Add(id);

    TExportManager manager(&DB());
    manager.SetStofSelection(stoffen);
    manager.SetSelectionPeriode(2000, 2020);
    manager.SetSelectionTypeMeetlocatie(0);
    manager.SetSelectionFilterDiepte(2, 30);
    manager.SetSelectionMeetnetID(&networks, QStringLiteral("alle"));
    const QString path = Path(QStringLiteral("demo.xlsx"));
    const int32_t count = manager.ExportSelection3(path);
    const TReadWorkbook book = ReadWorkbook(path);
    const QString sheet = QStringLiteral("Sheet1");

    // Counts sheet rows across the substances. The first one has its text cell in row 3, row 4 is
    // passed over, and its values start in row 5. With 400 values they end in row 404, so the next
    // substance has its text in row 406 and its first value in row 408.
    int row = 1;
    int32_t total = 0;
    for (const int64_t stofID : stoffen) {
        SCOPED_TRACE(stofID);
        row += 2;
        EXPECT_EQ(book.At(sheet, row, 1).Type, QStringLiteral("s"));
        ++row;
        // The join with PUTXMEETNET gives one row for each network of a well, as the export does.
        // The year comes from the sample date, or from MONSTERJAAR if that date is null. The cells
        // below address the columns by position, so a column added in the middle of the SELECT
        // shifts all later indexes.
        std::unique_ptr<TDACQuery> query = DB().OpenQuery(
            QStringLiteral(
                "SELECT P.PUTID, P.CODE, P.CODETNO, P.PUTGROEP, P.JAARINRICHTING, P.DATUMINRICHTING, "
                "E.PUTEIGENAARCODE, P.X_RD, P.Y_RD, P.KWALITEITSCODE, B.BUISNR, B.FILTERDIEPTEBOVENM, "
                "B.FILTERDIEPTEONDERM, B.KWALITEITSCODE, N.MEETNETCODE, M.MONSTERNR, M.MONSTERDATUM, "
                "M.MONSTERJAAR, "
                "M.KWALITEITSCODE, R.NAAM, A.LABID, L.LABCODE, W.CONCENTRATIECODE, W.CONCENTRATIE, S.NAAMNL, "
                "S.CASNR, S.PRODUCTGROEPCODE, (SELECT COUNT(*) FROM PUTXMEETNET X2 JOIN MEETNET N2 ON "
                "N2.MEETNETID = X2.MEETNETID WHERE X2.PUTID = P.PUTID AND N2.HOORTBIJID = 4) "
                "FROM MEETWAARDE W JOIN ANALYSE A ON A.ANALYSEID = W.ANALYSEID JOIN LAB L ON L.LABID = "
                "A.LABID "
                "JOIN MONSTER M ON M.MONSTERID = A.MONSTERID JOIN MEETRONDE R ON R.MEETRONDEID = "
                "M.MEETRONDEID "
                "JOIN BUIS B ON B.BUISID = M.BUISID JOIN PUT P ON P.PUTID = B.PUTID JOIN PUTEIGENAAR E ON "
                "E.PUTEIGENAARID = P.PUTEIGENAARID JOIN PUTXMEETNET X ON X.PUTID = P.PUTID JOIN MEETNET N ON "
                "N.MEETNETID = X.MEETNETID JOIN STOF S ON S.STOFID = W.STOFID "
                "WHERE W.STOFID = %1 AND P.TYPEBRON = 0 AND B.FILTERDIEPTEBOVENM >= 2 AND "
                "B.FILTERDIEPTEONDERM <= 30 "
                "AND COALESCE(EXTRACT(YEAR FROM M.MONSTERDATUM), M.MONSTERJAAR) BETWEEN 2000 AND 2020 "
                "ORDER BY P.PUTID, B.BUISNR, M.MONSTERNR")
                .arg(stofID));
        struct TExpectedRow {
            QString Key;
            QStringList Cells;
        };
        std::vector<TExpectedRow> expected;
        for (; !query->Eof(); query->Next()) {
            const auto text = [&](int aIndex) { return query->AsString(aIndex); };
            // Gives the text of a date cell, or an empty string for a null or for a year before
            // aFirstYear. With 1901 as the first year, 1900-01-01 leaves the cell out and
            // 1901-01-01 gives "d:1901-01-01".
            const auto date = [&](int aIndex, int aFirstYear) {
                if (query->IsNull(aIndex))
                    return QString();
                const QDate day = QDateFromDateTime(query->AsDateTime(aIndex));
                return day.year() < aFirstYear ? QString() : QStringLiteral("d:") + day.toString(Qt::ISODate);
            };
            // Column 27 counts all networks of the well with HOORTBIJID 4, not just the network of
            // this row. One such network therefore replaces the coordinates by "*" in every row of
            // the well, also in rows listed under its other networks.
            const bool water = query->AsInteger(27) > 0;
            TExpectedRow line;
            // Built from the ORDER BY columns PUTID, BUISNR and MONSTERNR. Rows with the same key
            // are the ones whose order the statement does not fix.
            line.Key = text(0) + QLatin1Char('/') + text(10) + QLatin1Char('/') + text(15);
            // The 27 cells stand in the order of the sheet's columns, so entry 0 is column 1. The
            // fourth and the last are constants without a database column. For LABID 1 the
            // laboratory cell shows the code of the well's owner, text(6), instead of LABCODE.
            line.Cells << Expected(text(1)) << Expected(text(2)) << Expected(text(3))
                       << QStringLiteral("s:Put") << Expected(text(4)) << date(5, 1901) << Expected(text(6))
                       << (water ? QStringLiteral("s:*") : Expected(text(7)))
                       << (water ? QStringLiteral("s:*") : Expected(text(8))) << Expected(text(9))
                       << Expected(text(10)) << Expected(text(11)) << Expected(text(12)) << Expected(text(13))
                       << Expected(text(14)) << Expected(text(15)) << date(16, 0) << Expected(text(17))
                       << Expected(text(18)) << Expected(text(19))
                       << Expected(query->AsLargeInt(20) == 1 ? text(6) : text(21)) << Expected(text(22))
                       << Expected(text(23)) << Expected(text(24)) << Expected(text(25)) << Expected(text(26))
                       << QStringLiteral("s:v4.3.2");
            expected.push_back(line);
        }
        query->Close();
        ASSERT_FALSE(expected.empty());

        // Rows come in the statement's key order; rows of one key (one per network) in any order.
        for (size_t first = 0; first < expected.size();) {
            // Finds the end of the run that shares one key. For keys A, A, B the first pass
            // compares rows 0 and 1 as a set, and the next starts at row 2.
            size_t last = first;
            while (last < expected.size() && expected[last].Key == expected[first].Key)
                ++last;
            std::vector<QStringList> want, got;
            for (size_t i = first; i < last; ++i) {
                want.push_back(expected[i].Cells);
                ++row;
                // A cell that is absent still adds an empty entry, so the later columns keep their
                // place and a gap shows up at its own column.
                QStringList cells;
                for (int col = 1; col <= 27; ++col)
                    cells << (book.Has(sheet, row, col)
                                  ? Normal(book.At(sheet, row, col).Type, book.At(sheet, row, col).Value)
                                  : QString());
                got.push_back(cells);
            }
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            // A fatal check, because one row too many or too few would shift the sheet rows of
            // every later key and bury the first difference.
            ASSERT_EQ(got, want) << "key " << expected[first].Key.toStdString();
            first = last;
        }
        total += int32_t(expected.size());
    }
    EXPECT_EQ(count, total);
    // After the last substance the counter stands on the last value row, so this also shows that
    // the sheet has nothing below it.
    EXPECT_EQ(book.LastRow(sheet), row);

    // The store selects each value once; the export lists it once per selected network of its well.
    // One substance at a time: the store merges the values of several substances per sample.
    TDACAnalysisDataSource source(&DB());
    // Declared after its source and so destroyed before it, as it is built on the source's
    // address.
    TMeetWaardenCached store(&source);
    const std::set<int64_t> selected(networkIDs.begin(), networkIDs.end());
    // Adds up, over both substances, how many selected networks each selected value belongs to. A
    // value whose well is in three of them adds 3, just as it takes three rows in the export.
    int64_t perNetwork = 0;
    for (const int64_t stofID : stoffen) {
        // The criteria are set again in full after clearing, so the second substance is counted on
        // its own and not along with the first.
        store.ClearSelections();
        store.AddSelectionStof(stofID);
        store.SetPutTypeSelection(0);
        store.SetSelectionPeriode(2000, 2020);
        store.SetSelectionFilterDiepte(2, 30);
        store.SetSelectionMeetnetID(&networks, QStringLiteral("alle"));
        store.ApplySelection();
        // Checked for each substance, since the total alone would not say which of them selected
        // nothing.
        EXPECT_GT(store.CountSelected(), 0);
        for (const TMeetWaarde& record : store.Records())
            if (record.Selected)
                for (const int64_t id : record.MeetnetIDs)
                    perNetwork += int64_t(selected.count(id));
    }
    EXPECT_EQ(perNetwork, count);
}

} // namespace

namespace {

// The rows of a statement as texts, each led by the values of its sort keys (the first aKeys columns
// of aKeyColumns).
struct TStatementRows {
    // Two lists in step: Keys[i] belongs to Rows[i], and ReadRows adds to both for each record.
    std::vector<QString> Keys;
    std::vector<QString> Rows;
};

// Finds the key columns by name but joins the row by position, so two statements compare equal
// only if they give their columns in the same order.
TStatementRows ReadRows(TDACDatabase& aDB, const QString& aSQL, const QStringList& aKeyColumns) {
    TStatementRows result;
    const std::unique_ptr<TDACQuery> query = aDB.OpenQuery(aSQL);
    for (; !query->Eof(); query->Next()) {
        QStringList key;
        for (const QString& column : aKeyColumns)
            key << query->AsString(column);
        QStringList row;
        // A null gets a mark of its own, so that a null in one statement and an empty text in the
        // other count as a difference.
        for (int i = 0; i < query->FieldCount(); ++i)
            row << (query->IsNull(i) ? QStringLiteral("<null>") : query->AsString(i));
        result.Keys.push_back(key.join(QLatin1Char('|')));
        result.Rows.push_back(row.join(QLatin1Char('|')));
    }
    return result;
}

// The same rows in the order the sort keys give: equal key sequences, and within each run of equal keys
// (whose order the statement leaves to the engine) the same rows.
void ExpectSameRowsInKeyOrder(const TStatementRows& aExpected, const TStatementRows& aActual) {
    // Equal key lists also mean equally many rows on both sides, so the ranges cut from
    // aActual.Rows below stay within its bounds. A failed ASSERT leaves only this function; the
    // caller goes on with its next case.
    ASSERT_EQ(aActual.Keys, aExpected.Keys);
    for (size_t begin = 0; begin < aExpected.Keys.size();) {
        size_t end = begin + 1;
        while (end < aExpected.Keys.size() && aExpected.Keys[end] == aExpected.Keys[begin])
            ++end;
        std::vector<QString> expected(aExpected.Rows.begin() + std::ptrdiff_t(begin),
                                      aExpected.Rows.begin() + std::ptrdiff_t(end));
        std::vector<QString> actual(aActual.Rows.begin() + std::ptrdiff_t(begin),
                                    aActual.Rows.begin() + std::ptrdiff_t(end));
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        ASSERT_EQ(actual, expected) << "rows of " << aExpected.Keys[begin].toStdString();
        begin = end;
    }
}

} // namespace

// The statement an export runs starts at the substance's values; it must give the rows of the
// statement that the criteria describe, in their order, for every export and kind of criteria.
TEST_F(ExportDemoCrossCheckTest, TheExportStatementGivesTheRowsOfTheCriteriaStatement) {
    const std::vector<int64_t> stoffen = IDs(QStringLiteral(
        "SELECT FIRST 2 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID"));
    const std::vector<int64_t> smallest = IDs(
        QStringLiteral("SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*), STOFID"));
    const std::vector<int64_t> networkIDs =
        IDs(QStringLiteral("SELECT MEETNETID FROM MEETNET ORDER BY MEETNETID"));
    ASSERT_FALSE(networkIDs.empty());
    // The second list takes every third network, at index 0, 3, 6 and so on. Index 0 is always
    // among them, so it is not empty as long as there is a network.
    TInt64List all, some;
    for (size_t i = 0; i < networkIDs.size(); ++i) {
        all.Add(networkIDs[i]);
        if (i % 3 == 0)
            some.Add(networkIDs[i]);
    }
    struct TCriteria {
        int TypeMeetlocatie;
        int32_t BeginJaar, EindJaar;
        double DiepteBegin, DiepteEind;
        const TInt64List* Networks;
    };
    // A wide selection, a narrow one on part of the networks, and one for the other location type.
    // The depths 0 and 0 of the last are not used, because the depth filter is set for type 0
    // only.
    const TCriteria criteria[] = {
        {0, 1900, 2100, 0, 1000, &all},
        {0, 2005, 2015, 2, 30, &some},
        {1, 1990, 2020, 0, 0, &all},
    };
    // Each statement of the criteria form walks the whole file: a few cases cover every export, kind of
    // criteria and size of substance.
    struct TCase {
        // Criteria is an index into the array above, so a change in the order of that array
        // changes what the cases test.
        int ExportNr;
        size_t Criteria;
        int64_t StofID;
    };
    const TCase cases[] = {{3, 0, stoffen[0]},  {3, 1, stoffen[1]}, {3, 2, stoffen[0]}, {2, 1, stoffen[0]},
                           {2, 0, smallest[0]}, {1, 0, stoffen[0]}, {1, 2, smallest[0]}};
    // The sort keys by export: the first entry is for export 1, which sorts by well and tube, the
    // second for exports 2 and 3, which add the sample number.
    const QStringList keys[] = {
        {QStringLiteral("PUTID"), QStringLiteral("BUISNR")},
        {QStringLiteral("PUTID"), QStringLiteral("BUISNR"), QStringLiteral("MONSTERNR")}};
    int64_t compared = 0;
    for (const TCase& t : cases) {
        const TCriteria& c = criteria[t.Criteria];
        SCOPED_TRACE(QStringLiteral("export %1, criteria %2, substance %3")
                         .arg(t.ExportNr)
                         .arg(t.Criteria)
                         .arg(t.StofID)
                         .toStdString());
        TExportManager manager(&DB());
        manager.SetSelectionPeriode(c.BeginJaar, c.EindJaar);
        manager.SetSelectionTypeMeetlocatie(c.TypeMeetlocatie);
        if (c.TypeMeetlocatie == 0)
            manager.SetSelectionFilterDiepte(c.DiepteBegin, c.DiepteEind);
        manager.SetSelectionMeetnetID(c.Networks, QStringLiteral("n"));
        const QString exportSQL = manager.ExportSQL(t.ExportNr, t.StofID);
        // Were the two texts the same, the comparison below would set a statement against itself
        // and prove nothing.
        ASSERT_NE(exportSQL, manager.SelectionSQL(t.ExportNr, t.StofID));
        const QStringList& key = keys[t.ExportNr == 1 ? 0 : 1];
        const TStatementRows expected = ReadRows(DB(), manager.SelectionSQL(t.ExportNr, t.StofID), key);
        ExpectSameRowsInKeyOrder(expected, ReadRows(DB(), exportSQL, key));
        compared += static_cast<int64_t>(expected.Rows.size());
    }
    // Two empty results also count as equal; this lower limit makes sure that the cases together
    // compared real rows.
    EXPECT_GT(compared, 10000);
}

// Exports 2 and 3 join the small tables to the values in memory; their workbooks must hold the cells of
// the one statement per substance, byte for byte, for every kind of criteria. The demo is given the rows
// such a join can get wrong: keys the inner joins drop (a null round, laboratory, owner or location
// type), wells listed twice in a network, and wells whose tubes have no number, so that one run of equal
// sort keys spans several tubes.
TEST_F(ExportDemoCrossCheckTest, ValueRowsGiveTheCellsOfTheOneStatement) {
    // The statements run before any export, so both modes read the same changed data. MOD picks a
    // fixed share of the rows: samples 97, 194 and so on lose their round. The copied network rows
    // get their old ID plus 100000000, to keep them apart from the existing IDs.
    for (const char* sql : {
             "UPDATE MONSTER SET MEETRONDEID = NULL WHERE MOD(MONSTERID, 97) = 0",
             "UPDATE ANALYSE SET LABID = NULL WHERE MOD(ANALYSEID, 89) = 0",
             "UPDATE PUT SET PUTEIGENAARID = NULL WHERE MOD(PUTID, 53) = 0",
             "UPDATE PUT SET TYPEBRON = NULL WHERE MOD(PUTID, 59) = 0",
             "UPDATE BUIS SET BUISNR = NULL WHERE MOD(PUTID, 7) = 0",
             "INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) SELECT PUTXMEETNETID + 100000000, "
             "PUTID, "
             "MEETNETID FROM PUTXMEETNET WHERE MOD(PUTID, 31) = 0",
         })
        DB().ExecuteDirect(QString::fromLatin1(sql));
    std::vector<int64_t> stoffen = IDs(QStringLiteral(
        "SELECT FIRST 2 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID"));
    const std::vector<int64_t> smallest = IDs(
        QStringLiteral("SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*), STOFID"));
    // A substance without a single value, to cover the empty block in the workbook. It comes last
    // in the selection, after the two largest and the smallest.
    const std::vector<int64_t> none = IDs(QStringLiteral(
        "SELECT FIRST 1 STOFID FROM STOF S WHERE NOT EXISTS (SELECT 1 FROM MEETWAARDE W WHERE W.STOFID = "
        "S.STOFID) ORDER BY STOFID"));
    stoffen.insert(stoffen.end(), smallest.begin(), smallest.end());
    stoffen.insert(stoffen.end(), none.begin(), none.end());
    const std::vector<int64_t> networkIDs =
        IDs(QStringLiteral("SELECT MEETNETID FROM MEETNET ORDER BY MEETNETID"));
    TInt64List all, some;
    for (size_t i = 0; i < networkIDs.size(); ++i) {
        all.Add(networkIDs[i]);
        if (i % 3 == 0)
            some.Add(networkIDs[i]);
    }
    struct TCase {
        int ExportNr;
        int TypeMeetlocatie;
        int32_t BeginJaar, EindJaar;
        double DiepteBegin, DiepteEind;
        const TInt64List* Networks;
        const char* Language;
        int32_t RowLimit; // a few sheets, the rows going on in the next one
    };
    // The last two cases lower the row limit, so that rows run on into further sheets; the first
    // two use the writer's own maximum. Location type, language and networks vary along with them.
    const TCase cases[] = {
        {3, 0, 1900, 2100, 0, 1000, &all, "Nederlands", TWorkbookWriter::MaxRows},
        {2, 0, 2005, 2015, 2, 30, &some, "English, UK", TWorkbookWriter::MaxRows},
        {3, 1, 1990, 2020, 0, 0, &all, "English, UK", 4000},
        {3, 0, 2000, 2010, 5, 50, &some, "Nederlands", 2500},
    };
    int64_t compared = 0;
    for (const TCase& t : cases) {
        SCOPED_TRACE(QStringLiteral("export %1, type %2, %3")
                         .arg(t.ExportNr)
                         .arg(t.TypeMeetlocatie)
                         .arg(t.RowLimit)
                         .toStdString());
        // Set once before both runs, so that the language cannot be the cause of a difference
        // between the two workbooks.
        SetLanguage(QString::fromLatin1(t.Language));
        QString paths[2];
        int32_t counts[2] = {0, 0};
        // Pass 0 joins the value rows in memory, pass 1 runs the one statement per substance and
        // serves as the reference. Each pass builds a new manager, so no selection carries over
        // from the other.
        for (int oneStatement = 0; oneStatement < 2; ++oneStatement) {
            TExportManager manager(&DB());
            manager.SetStofSelection(stoffen);
            manager.SetSelectionPeriode(t.BeginJaar, t.EindJaar);
            manager.SetSelectionTypeMeetlocatie(t.TypeMeetlocatie);
            manager.SetSelectionFilterDiepte(t.DiepteBegin, t.DiepteEind);
            manager.SetSelectionMeetnetID(t.Networks, QStringLiteral("n"));
            manager.SetRowLimit(t.RowLimit);
            manager.SetOneStatementPerStof(oneStatement == 1);
            // The names rows0.xlsx and rows1.xlsx come back in every case, so the digests have to
            // be taken before the next case writes its files.
            paths[oneStatement] = Path(QStringLiteral("rows%1.xlsx").arg(oneStatement));
            // Any number other than 2 runs export 3; a case for export 1 would need a branch of
            // its own.
            counts[oneStatement] = t.ExportNr == 2 ? manager.ExportSelection2(paths[oneStatement])
                                                   : manager.ExportSelection3(paths[oneStatement]);
        }
        EXPECT_EQ(counts[0], counts[1]);
        // Without this check two workbooks in which no sheet was found would compare as equal.
        const QMap<QString, QString> digests = WorksheetDigests(paths[1]);
        EXPECT_FALSE(digests.isEmpty());
        EXPECT_EQ(WorksheetDigests(paths[0]), digests);
        // The streamed workbook holds the parts libxlsxwriter writes, each the same.
        EXPECT_EQ(PartDigests(paths[0]), PartDigests(paths[1]));
        compared += counts[1];
    }
    // The counts are taken from the one-statement runs and added over all cases, so the comparison
    // cannot pass on workbooks that hold hardly any rows.
    EXPECT_GT(compared, 10000);
}
