/*
 * Drives the workbook writers as their callers do and checks what is left on disk. A test makes a
 * writer for a path, calls AddSheet before the first cell, writes rows from the top down and calls
 * Close, which puts the workbook at its path. The result is judged from outside, through
 * ReadWorkbook, the row count of a sheet part, the folder listing or the file mode. Tests of
 * failures and file modes loop over both kinds of writer; those of cell contents and refused cells
 * use TWorkbookWriter alone.
 */
#include "TWorkbookWriter.h"

#include "TStreamWorkbookWriter.h"

#include "Exception.h"
#include "FileModeSupport.h"
#include "TestSupport.h"
#include "WorkbookReadBack.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both writers keep an older workbook and leave no temporary file, whatever fails.
struct TWriterKind {
    // Shown with a failed check, so that a loop over the kinds tells which writer failed.
    const char* Name;
    std::unique_ptr<TCheckedWorkbook> (*Make)(const QString&);
};
// The full-disk test takes entry 0 for the library's writer by its address, so that entry must
// stay first. The lambdas capture nothing, which lets them convert to plain function pointers.
const TWriterKind cWriterKinds[] = {
    {"libxlsxwriter",
     [](const QString& aPath) -> std::unique_ptr<TCheckedWorkbook> {
         return std::make_unique<TWorkbookWriter>(aPath);
     }},
    {"streamed",
     [](const QString& aPath) -> std::unique_ptr<TCheckedWorkbook> {
         return std::make_unique<TStreamWorkbookWriter>(aPath);
     }},
};

class WorkbookWriterTest : public TempDirTest {
protected:
    // The files in the temporary folder, so a test can see that nothing was left behind.
    QStringList Files() const {
        // Hidden entries and folders are listed too, so a temporary file with a leading dot or a
        // leftover folder also breaks the comparison.
        return QDir(FTempDir.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // WriteOnly truncates, so an earlier file is replaced as a whole. A failed ASSERT_TRUE ends
    // only this function, not the test that called it.
    static void WriteFile(const QString& aPath, const QByteArray& aData) {
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aData);
    }
    // A file that cannot be opened gives an empty array, which differs from the "older workbook"
    // text, so a lost file fails the comparison.
    static QByteArray ReadFile(const QString& aPath) {
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(WorkbookWriterTest, CellsOfEveryKindReadBackWithTheirTypeAndFormat) {
    const QString path = Path(QStringLiteral("cells.xlsx"));
    {
        // The inner block destroys the writer before the folder is listed and the workbook is
        // read.
        TWorkbookWriter writer(path);
        writer.AddSheet();
        writer.WriteText(1, 1, QStringLiteral("Code"), TWorkbookWriter::csBold);
        writer.WriteText(1, 2, QStringLiteral("µg/L ë"));
        // The lowest 32-bit integer; row 2 is skipped on purpose, as rows may have gaps.
        writer.WriteInteger(3, 1, -2147483648LL);
        writer.WriteNumber(3, 2, 0.125);
        writer.WriteDate(3, 3, QDate(2021, 3, 9));
        writer.WriteText(3, 4, QString()); // blank
        // 16384 is the last column an xlsx sheet can have.
        writer.WriteInteger(5, 16384, 7);
        writer.Close();
    }
    EXPECT_EQ(Files(), QStringList{QStringLiteral("cells.xlsx")});
    const TReadWorkbook book = ReadWorkbook(path);
    EXPECT_EQ(book.Sheets, QStringList{QStringLiteral("Sheet1")});
    const QString s = QStringLiteral("Sheet1");
    struct TCase {
        int Row, Col;
        const char *Type, *Value, *Format;
        bool Bold;
    };
    for (const TCase& c :
         {TCase{1, 1, "s", "Code", "General", true}, TCase{1, 2, "s", "µg/L ë", "General", false},
          TCase{3, 1, "n", "-2147483648", "General", false}, TCase{3, 2, "n", "0.125", "General", false},
          TCase{3, 3, "d", "2021-03-09", "yyyy-mm-dd", false}, TCase{5, 16384, "n", "7", "General", false}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row << " col " << c.Col);
        // At returns a default cell for a missing key, so the cell's presence is asserted first to
        // give a clear failure.
        ASSERT_TRUE(book.Has(s, c.Row, c.Col));
        const TReadCell cell = book.At(s, c.Row, c.Col);
        EXPECT_EQ(cell.Type, QString::fromUtf8(c.Type));
        EXPECT_EQ(cell.Value, QString::fromUtf8(c.Value));
        EXPECT_EQ(cell.Format, QString::fromUtf8(c.Format));
        EXPECT_EQ(cell.Bold, c.Bold);
    }
    EXPECT_FALSE(book.Has(s, 3, 4));
    // Seven cells were written and one was blank: six in the map means that the blank was not
    // stored and nothing else was added.
    EXPECT_EQ(book.Cells.size(), 6);
}

TEST_F(WorkbookWriterTest, FurtherSheetsTakeTheDefaultNamesAndKeepTheirOwnRows) {
    const QString path = Path(QStringLiteral("sheets.xlsx"));
    TWorkbookWriter writer(path);
    writer.AddSheet();
    writer.WriteText(7, 1, QStringLiteral("first"));
    writer.AddSheet();
    // The current row starts again at 0 on each new sheet. Without that, row 1 below would count
    // as behind row 7 of the first sheet and be refused.
    EXPECT_EQ(writer.CurrentRow(), 0);
    writer.WriteText(1, 1, QStringLiteral("second"));
    EXPECT_EQ(writer.SheetCount(), 2);
    writer.Close();
    const TReadWorkbook book = ReadWorkbook(path);
    EXPECT_EQ(book.Sheets, (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    EXPECT_EQ(book.At(QStringLiteral("Sheet1"), 7, 1).Value, QStringLiteral("first"));
    EXPECT_EQ(book.At(QStringLiteral("Sheet2"), 1, 1).Value, QStringLiteral("second"));
}

// The check after closing inflates the sheet in chunks: a row tag near the end of a chunk must be
// counted once.
TEST_F(WorkbookWriterTest, TheCheckCountsEveryRowOfALargeSheetOnce) {
    const QString path = Path(QStringLiteral("large.xlsx"));
    TWorkbookWriter writer(path);
    writer.AddSheet();
    for (int row = 1; row <= 50000; ++row) {
        // The text length runs from 1 to 37 characters (row 36 gives 37, row 37 gives 1), so the
        // row tags fall at shifting distances and some land on chunk borders.
        writer.WriteText(row, 1, QString(row % 37 + 1, QLatin1Char('x')));
        writer.WriteInteger(row, 2, row);
    }
    writer.Close();
    EXPECT_EQ(CountXlsxPartRows(path, QStringLiteral("xl/worksheets/sheet1.xml"), "</worksheet>"), 50000);
    // The part must end with the given closing tag and must exist: a wrong tag and a sheet that
    // was never added both raise instead of giving a count.
    EXPECT_THROW(CountXlsxPartRows(path, QStringLiteral("xl/worksheets/sheet1.xml"), "</other>"), Exception);
    EXPECT_THROW(CountXlsxPartRows(path, QStringLiteral("xl/worksheets/sheet2.xml"), "</worksheet>"),
                 Exception);
}

TEST_F(WorkbookWriterTest, CellsTheLibraryWouldDropRaise) {
    TWorkbookWriter writer(Path(QStringLiteral("order.xlsx")));
    writer.AddSheet();
    writer.WriteText(5, 2, QStringLiteral("x"));
    writer.WriteText(5, 1, QStringLiteral("same row, earlier column")); // allowed
    // Rows may only go forward: after row 5, row 4 is refused, though columns within row 5 may
    // come in any order.
    EXPECT_THROW(writer.WriteText(4, 1, QStringLiteral("behind")), Exception);
    EXPECT_THROW(writer.WriteNumber(TWorkbookWriter::MaxRows + 1, 1, 1.0), Exception);
    EXPECT_THROW(writer.WriteNumber(6, TWorkbookWriter::MaxCols + 1, 1.0), Exception);
    EXPECT_THROW(writer.WriteNumber(6, 0, 1.0), Exception);
    EXPECT_THROW(writer.WriteNumber(6, 1, std::nan("")), Exception);
    // 2^53 + 1 is the first whole number a double cannot hold; xlsx numbers are doubles, so it
    // would be stored as its neighbour.
    EXPECT_THROW(writer.WriteInteger(6, 1, (int64_t(1) << 53) + 1), Exception);
    EXPECT_THROW(writer.WriteDate(6, 1, QDate(1899, 12, 31)), Exception);
    // This would raise if the refused write to MaxRows + 1 above had moved the current row.
    writer.WriteNumber(TWorkbookWriter::MaxRows, 1, 1.0); // the last row is fine
}

TEST_F(WorkbookWriterTest, AnAbandonedOrFailedWorkbookLeavesTheOlderFileAndNoTemporaryFile) {
    for (const TWriterKind& kind : cWriterKinds) {
        SCOPED_TRACE(kind.Name);
        const QString path = Path(QStringLiteral("old.xlsx"));
        WriteFile(path, "older workbook");
        {
            // The writer goes out of scope without Close, which must discard the new workbook and
            // stop any work still running.
            const auto writer = kind.Make(path);
            writer->AddSheet();
            // Enough rows that the streamed writer's thread is busy with them when it is stopped.
            for (int row = 1; row <= 100000; ++row)
                writer->WriteText(row, 1, QStringLiteral("never saved %1").arg(row));
        }
        EXPECT_EQ(ReadFile(path), QByteArray("older workbook"));
        EXPECT_EQ(Files(), QStringList{QStringLiteral("old.xlsx")});

        // The target is a folder: the rename fails after the workbook has been written.
        ASSERT_TRUE(QDir(FTempDir.path()).mkdir(QStringLiteral("folder.xlsx")));
        // This writer lives until the end of the round, so the listing after Close shows that the
        // failed Close itself removed the temporary file, not the destructor.
        const auto writer = kind.Make(Path(QStringLiteral("folder.xlsx")));
        writer->AddSheet();
        writer->WriteText(1, 1, QStringLiteral("x"));
        EXPECT_EQ(ExceptionMessage([&] { writer->Close(); }), QStringLiteral("Is a directory"));
        EXPECT_EQ(Files(), (QStringList{QStringLiteral("folder.xlsx"), QStringLiteral("old.xlsx")}));
        // The folder has to go before the next kind of writer makes it again and expects old.xlsx
        // alone.
        ASSERT_TRUE(QDir(FTempDir.path()).rmdir(QStringLiteral("folder.xlsx")));
    }
}

TEST_F(WorkbookWriterTest, APathBelowAFileRaisesTheSystemText) {
    WriteFile(Path(QStringLiteral("plain")), "x");
    for (const TWriterKind& kind : cWriterKinds) {
        SCOPED_TRACE(kind.Name);
        // The constructor must raise, as no other call is made. "plain" is an ordinary file, so
        // the system refuses to look up a path below it.
        const QString message = ExceptionMessage([&] { kind.Make(Path(QStringLiteral("plain/book.xlsx"))); });
        EXPECT_EQ(message, QStringLiteral("Not a directory"));
        EXPECT_EQ(Files(), QStringList{QStringLiteral("plain")});
    }
}

// The library ignores failed writes to its own temporary file; with the file size limited the sheet part
// comes out truncated and the check after closing must catch it. The streamed writer sees the failed
// write itself. Runs in a child process, whose limit does not reach the test runner.
TEST_F(WorkbookWriterTest, AFullDiskIsCaughtByTheCheckOfTheSheetParts) {
    for (const TWriterKind& kind : cWriterKinds) {
        SCOPED_TRACE(kind.Name);
        const bool library = &kind == &cWriterKinds[0];
        const QString path = Path(QStringLiteral("full.xlsx"));
        WriteFile(path, "older workbook");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default SIGXFSZ kills a process that writes past the limit. Ignored, it lets the
            // write fail with an error the writer can meet.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are both 1 MiB (1 << 20 = 1048576 bytes) and hold for each file
            // written. An ordinary process cannot raise its hard limit again, hence the child.
            rlimit limit{1 << 20, 1 << 20};
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                const auto writer = kind.Make(path);
                writer->AddSheet();
                // Digits that no deflate shrinks below the limit.
                for (int row = 1; row <= 150000; ++row) {
                    writer->WriteText(row, 1, QStringLiteral("row text that fills the sheet %1").arg(row));
                    writer->WriteNumber(row, 2, std::sin(row));
                }
                writer->Close();
            } catch (const Exception& e) {
                // For the library only a failure found by the check counts: its own errors come earlier.
                _exit(!library || e.Message().contains(QStringLiteral("sheet1.xml")) ? 3 : 4);
            }
            // Reached only when Close raised nothing, so 0 means that the workbook passed as
            // saved.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3) << "the truncated workbook was reported as saved";
        EXPECT_EQ(ReadFile(path), QByteArray("older workbook"));
        EXPECT_EQ(Files(), QStringList{QStringLiteral("full.xlsx")});
    }
}

} // namespace

// A workbook belongs to the user as an editor's file would: a new one gets the mode of the umask, one
// that replaces another keeps that file's mode.
TEST_F(WorkbookWriterTest, ANewWorkbookTakesTheUmasksModeAndAReplacedOneKeepsItsOwn) {
    struct TCase {
        mode_t Umask;
        int NewMode;
    };
    // New files are made with 0666 less the umask: 022 gives 0644 and 002 gives 0664.
    for (const TCase& test : {TCase{022, 0644}, TCase{002, 0664}}) {
        UmaskScope umask(test.Umask);
        const QString fresh = Path(QStringLiteral("new_%1.xlsx").arg(test.Umask));
        const QString replaced = Path(QStringLiteral("old_%1.xlsx").arg(test.Umask));
        WriteFile(replaced, "older workbook");
        for (const TWriterKind& kind : cWriterKinds) {
            // 0640 differs from both modes a new file would get, so a kept mode cannot be mistaken
            // for a fresh one. It is set again for each kind, whatever the writer before did.
            ASSERT_EQ(::chmod(QFile::encodeName(replaced).constData(), 0640), 0);
            // The writer before left this file; without removing it the next one would replace a
            // workbook instead of making a new one.
            QFile::remove(fresh);
            for (const QString& path : {fresh, replaced}) {
                const auto writer = kind.Make(path);
                writer->AddSheet();
                writer->WriteText(1, 1, QStringLiteral("x"));
                writer->Close();
            }
            EXPECT_EQ(FileMode(fresh), test.NewMode) << test.Umask << kind.Name;
            EXPECT_EQ(FileMode(replaced), 0640) << test.Umask << kind.Name;
        }
    }
}
