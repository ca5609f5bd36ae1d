/*
 * Holds the streaming workbook writer to the output of the writer built on libxlsxwriter. Most
 * tests hand one fill function to both writers through their common TCheckedWorkbook interface and
 * compare the digests of the parts in the two files. The others read a streamed file back, lower
 * the zip64 limit or pass input that must be refused. In each case a writer has to be closed
 * before its file is read. Cells go in by ascending row, and by ascending column within a row,
 * because the streaming writer refuses any other order.
 */
#include "TStreamWorkbookWriter.h"

#include "Exception.h"
#include "TestSupport.h"
#include "WorkbookReadBack.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

using TFill = std::function<void(TCheckedWorkbook&)>;

// The fill functions take the base class, so the same calls in the same order reach both writers
// and a difference can come only from the writers themselves.
class StreamWorkbookWriterTest : public TempDirTest {
protected:
    // The same cells through both writers; the streamed workbook must hold libxlsxwriter's parts.
    void ExpectSameParts(const QString& aName, const TFill& aFill) {
        const QString library = Path(aName + QStringLiteral("_library.xlsx"));
        const QString streamed = Path(aName + QStringLiteral("_streamed.xlsx"));
        {
            // Each writer has a scope of its own, so it is closed and destroyed before the parts
            // are read. The files stay in the test's folder, where a test can open them again by
            // name.
            TWorkbookWriter writer(library);
            aFill(writer);
            writer.Close();
        }
        {
            TStreamWorkbookWriter writer(streamed);
            aFill(writer);
            writer.Close();
        }
        const QMap<QString, QString> expected = PartDigests(library);
        // Two files from which no part could be read would otherwise compare as equal.
        EXPECT_FALSE(expected.isEmpty());
        const QMap<QString, QString> got = PartDigests(streamed);
        // Catches parts that only the streamed file has, which the loop over the expected parts
        // would miss. A part absent from it gives an empty digest in the loop and so fails under
        // its own name.
        EXPECT_EQ(got.keys(), expected.keys()) << aName.toStdString();
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value())
                << aName.toStdString() << " " << it.key().toStdString();
    }
};

TEST_F(StreamWorkbookWriterTest, CellsOfEveryKindGiveLibxlsxwritersParts) {
    ExpectSameParts(QStringLiteral("kinds"), [](TCheckedWorkbook& aBook) {
        aBook.AddSheet();
        aBook.WriteText(1, 1, QStringLiteral("plain"));
        aBook.WriteText(1, 2, QStringLiteral("a&b<c>\"d' "));
        aBook.WriteText(1, 3, QStringLiteral(" lead"));
        // Tab, line feed and carriage return are allowed in XML 1.0, while the characters 1 and 31
        // are not and need the escape of the workbook format.
        aBook.WriteText(1, 4, QStringLiteral("tab\tand\nline\rreturn\x01\x1f"));
        aBook.WriteText(1, 5, QStringLiteral("\tlead tab"));
        aBook.WriteText(1, 6, QStringLiteral("grüße, ĳs, 水"));
        // These two cells cover the steps in the column letters: Z is 26, so 28 is AB, and ZZ is
        // 702, so 703 is AAA.
        aBook.WriteText(1, 28, QStringLiteral("column AB"));
        aBook.WriteText(2, 703, QStringLiteral("column AAA"), TCheckedWorkbook::csBold);
        aBook.WriteDate(3, 2, QDate(2020, 1, 2));
        aBook.WriteText(3, 3, QString(), TCheckedWorkbook::csBold); // a blank with its format
        aBook.WriteText(3, 4, QString());                           // nothing
        // Chosen around the places where printing changes: negative zero, the switch to an
        // exponent, values that need all their digits, the largest double and subnormal ones such
        // as 5e-324.
        const double numbers[] = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.5,
                                  0.1,
                                  1e-5,
                                  1e-4,
                                  123456789012345678.0,
                                  1e15,
                                  1e16,
                                  9999999999999998.0,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  5e-324,
                                  1e300,
                                  std::numeric_limits<double>::max(),
                                  -2.5e-310,
                                  1234567.125};
        // The 18 numbers fill rows 4 to 21, the integer takes row 22 and the five dates rows 23 to
        // 27, so the rows keep rising.
        int row = 4;
        for (const double number : numbers)
            aBook.WriteNumber(row++, 1, number);
        // 2^53, or 9007199254740992, is the end of the range in which a double holds every whole
        // number exactly.
        aBook.WriteInteger(row++, 2, int64_t(1) << 53);
        // Spreadsheets count a 29 February 1900 that never was, so 28 February is day 59 and 1
        // March is day 61. The other dates are a real leap day and both ends of the range.
        for (const QDate& date : {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1),
                                  QDate(2000, 2, 29), QDate(9999, 12, 31)})
            aBook.WriteDate(row++, 3, date);
        // The last row a sheet can have, reached over a long gap of rows without cells.
        aBook.WriteNumber(TCheckedWorkbook::MaxRows, 3, 7.0);
        aBook.AddSheet(); // left empty
        aBook.AddSheet(QStringLiteral("Named & <quoted> \""));
        aBook.WriteNumber(5, 5, 1.0);
    });
    // The formats take their index from their first cell.
    ExpectSameParts(QStringLiteral("bold_first"), [](TCheckedWorkbook& aBook) {
        aBook.AddSheet();
        aBook.WriteText(2, 1, QStringLiteral("bold"), TCheckedWorkbook::csBold);
        aBook.WriteDate(2, 2, QDate(2001, 5, 6));
    });
    ExpectSameParts(QStringLiteral("no_format"), [](TCheckedWorkbook& aBook) {
        // The only cell is away from A1 and has no format, so the used range does not start at the
        // first cell and no style beyond the default comes in.
        aBook.AddSheet();
        aBook.WriteText(7, 9, QStringLiteral("one cell"));
    });
    ExpectSameParts(QStringLiteral("no_sheet"), [](TCheckedWorkbook&) {});
}

// Under a locale whose decimal separator is a comma, as a Dutch user's is, numbers keep their point.
TEST_F(StreamWorkbookWriterTest, ADutchLocaleKeepsTheDecimalPoint) {
    // With a null pointer setlocale only asks for the current name. The name is copied into a
    // string because a later call may overwrite the buffer it points to.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // A failed call returns null and leaves the locale as it was, so the skip has nothing to
    // restore.
    if (!std::setlocale(LC_NUMERIC, "nl_NL.UTF-8"))
        GTEST_SKIP() << "the locale nl_NL.UTF-8 is not installed";
    ExpectSameParts(QStringLiteral("dutch"), [](TCheckedWorkbook& aBook) {
        aBook.AddSheet();
        aBook.WriteNumber(1, 1, 0.5);
        aBook.WriteNumber(2, 1, 1.25e-7);
    });
    // The locale holds for the whole process; left on Dutch, it would change how later tests print
    // and read numbers.
    std::setlocale(LC_NUMERIC, old.c_str());
    const QString path = Path(QStringLiteral("dutch_library.xlsx"));
    // Equal parts alone would also pass if both writers printed a comma. The value in the
    // library's file settles that, and the comparison above carries it over to the streamed one.
    EXPECT_EQ(ReadWorkbook(path).At(QStringLiteral("Sheet1"), 1, 1).Value, QStringLiteral("0.5"));
}

// Numbers of every size and precision are printed as libxlsxwriter prints them.
TEST_F(StreamWorkbookWriterTest, RandomNumbersGiveLibxlsxwritersDigits) {
    // A fixed seed gives the same numbers in every run, so a failure can be repeated.
    std::mt19937_64 random(20270104);
    std::vector<double> numbers;
    // Each pass adds a double made of 64 random bits, which reaches every exponent, and a short
    // decimal: a whole number up to 99999 times a power of ten from -20 to 19. Bits that form an
    // infinity or NaN are left out, as the writer refuses such numbers.
    while (numbers.size() < 60000) {
        uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            numbers.push_back(value);
        // Short decimals as measurements have them, at many scales.
        numbers.push_back(double(random() % 100000) * std::pow(10.0, int(random() % 40) - 20));
    }
    ExpectSameParts(QStringLiteral("random"), [&](TCheckedWorkbook& aBook) {
        aBook.AddSheet();
        // Twenty numbers to a row: number 45 goes to row 3, column 6. Rising i keeps both rows and
        // columns in the order the streaming writer needs.
        for (std::size_t i = 0; i < numbers.size(); ++i)
            aBook.WriteNumber(int(i / 20) + 1, int(i % 20) + 1, numbers[i]);
    });
}

} // namespace

namespace {

// The container is read by others than our own check: Python's zipfile (which checks each part's CRC)
// and openpyxl read the cells back.
TEST_F(StreamWorkbookWriterTest, TheWorkbookReadsBackWithItsCellsAndSheets) {
    const QString path = Path(QStringLiteral("read.xlsx"));
    TStreamWorkbookWriter writer(path);
    writer.AddSheet();
    writer.WriteText(1, 1, QStringLiteral("Code"), TCheckedWorkbook::csBold);
    writer.WriteNumber(1, 2, 0.125);
    writer.WriteDate(2, 3, QDate(2021, 3, 9));
    // Each cell holds its own row number, so the check on row 30000 below would notice a row lost
    // or moved on the way.
    for (int row = 3; row <= 30000; ++row)
        writer.WriteInteger(row, 1, row);
    writer.AddSheet();
    writer.WriteText(4, 2, QStringLiteral("µg/L ë"));
    EXPECT_EQ(writer.SheetCount(), 2);
    // The row belongs to the current sheet: it is 4 here, although the first sheet went on to row
    // 30000.
    EXPECT_EQ(writer.CurrentRow(), 4);
    writer.Close();
    EXPECT_TRUE(IsFinishedWorkbook(path));
    const TReadWorkbook book = ReadWorkbook(path);
    EXPECT_EQ(book.Sheets, (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    const QString first = QStringLiteral("Sheet1");
    EXPECT_TRUE(book.At(first, 1, 1).Bold);
    EXPECT_EQ(book.At(first, 1, 2).Value, QStringLiteral("0.125"));
    EXPECT_EQ(book.At(first, 2, 3).Value, QStringLiteral("2021-03-09"));
    EXPECT_EQ(book.At(first, 2, 3).Format, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(book.At(first, 30000, 1).Value, QStringLiteral("30000"));
    EXPECT_EQ(book.LastRow(first), 30000);
    EXPECT_EQ(book.At(QStringLiteral("Sheet2"), 4, 2).Value, QStringLiteral("µg/L ë"));
}

// Parts and files past 4 GiB, or with more than 65 535 parts, take zip64 records; a lower limit shows
// them on a small file: with none, some or all of the sizes and offsets past it, the parts read back
// the same.
TEST_F(StreamWorkbookWriterTest, Zip64RecordsReadBackTheSameParts) {
    QMap<QString, QString> expected;
    // The normal limit comes first, as its file is the reference for the other two.
    for (const uint64_t from : {TStreamWorkbookWriter::cZip64From, uint64_t(3000), uint64_t(0)}) {
        SCOPED_TRACE(from);
        const QString path = Path(QStringLiteral("zip64_%1.xlsx").arg(from));
        TStreamWorkbookWriter writer(path, from);
        for (int sheet = 0; sheet < 3; ++sheet) {
            writer.AddSheet();
            // Sines have long digits that hardly repeat, so each sheet stays well above 3000 bytes
            // even when compressed, while small parts stay below that limit.
            for (int row = 1; row <= 2000; ++row)
                writer.WriteNumber(row, 1, std::sin(row + sheet));
        }
        writer.Close();
        EXPECT_TRUE(IsFinishedWorkbook(path));
        const QMap<QString, QString> parts = PartDigests(path);
        // Only the first pass fills the reference; from the second on the comparison sets a file
        // with zip64 records against one without.
        if (expected.isEmpty())
            expected = parts;
        EXPECT_EQ(parts, expected);
    }
    // The passes are compared only with one another, so a part absent from all three files would
    // show up only in this count. Three of the eleven are the sheets.
    EXPECT_EQ(expected.size(), 11);
}

// The cells of a row are written as they come, so they must come in order of columns; the sheet
// names follow the library's rules.
TEST_F(StreamWorkbookWriterTest, CellsOutOfOrderAndInvalidSheetNamesRaise) {
    TStreamWorkbookWriter writer(Path(QStringLiteral("order.xlsx")));
    writer.AddSheet(QStringLiteral("Data"));
    // One name for each rule: equal to "Data" but for its case, square brackets, an apostrophe at
    // the start and end, and 32 characters where 31 are allowed.
    for (const QString& name : {QStringLiteral("data"), QStringLiteral("a[b]"), QStringLiteral("'quoted'"),
                                QString(32, QLatin1Char('x'))})
        EXPECT_THROW(writer.AddSheet(name), Exception) << name.toStdString();
    // A refused name must not leave a sheet behind.
    EXPECT_EQ(writer.SheetCount(), 1);
    // Sets the position to row 5, column 2. The next three calls try an earlier column, the same
    // cell and an earlier row.
    writer.WriteText(5, 2, QStringLiteral("x"));
    EXPECT_THROW(writer.WriteText(5, 1, QStringLiteral("earlier column")), Exception);
    EXPECT_THROW(writer.WriteNumber(5, 2, 1.0), Exception);
    EXPECT_THROW(writer.WriteText(4, 3, QStringLiteral("behind")), Exception);
    // Here the position is in order but the value is not: a cell cannot hold NaN, and the text
    // after it is one character over the limit of 32767.
    EXPECT_THROW(writer.WriteNumber(6, 1, std::nan("")), Exception);
    EXPECT_THROW(writer.WriteText(6, 1, QString(32768, QLatin1Char('x'))), Exception);
    // Still accepted after two refused calls for row 6, which shows that a refused cell does not
    // move the position on.
    writer.WriteText(5, 3, QStringLiteral("later column"));
    // This letter takes two bytes in UTF-8, so the text is 65534 bytes long; a limit counted in
    // bytes would refuse it.
    writer.WriteText(6, 1, QString(32767, QChar(0x00EB))); // the longest text, in characters
    writer.Close();
    EXPECT_TRUE(IsFinishedWorkbook(Path(QStringLiteral("order.xlsx"))));
}

} // namespace
