/*
 * Checks when TFileWriter touches the disk and what it leaves there. Constructing a writer opens
 * nothing; the first write or flush creates or replaces the file, and text then waits in a buffer
 * until it passes 10000 characters or is flushed or closed. Problems with the file therefore
 * surface at a write or flush, not in the constructor.
 */
#include "FileAccessError.h"
#include "TFileWriter.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The marker text keeps an unreadable file distinct from an empty one in a failed comparison.
QByteArray ReadAll(const QString& aPath) {
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST_F(TempDirTest, WritesUtf8LinesWithCrLf) {
    {
        TFileWriter writer(Path("out.csv"));
        EXPECT_FALSE(writer.FileOpen());
        EXPECT_FALSE(QFile::exists(Path("out.csv"))); // nothing touched before the first write
        writer.Write("µg/L;");
        writer.Write(int32_t{-7});
        writer.Write(";");
        writer.WriteLn(int64_t{9000000000});
        writer.WriteLn(2.5);
        // The sum is slightly above 0.3 as a double; the writer rounds it to fewer digits, giving
        // 0.3.
        writer.WriteLn(0.1 + 0.2);
        writer.WriteLn();
        writer.WriteLn("end");
        EXPECT_TRUE(writer.FileOpen());
        // Counts the five WriteLn calls, the empty one included; the Write calls before them add
        // nothing.
        EXPECT_EQ(writer.LineCount(), 5);
    }
    EXPECT_EQ(ReadAll(Path("out.csv")), QByteArray("\xC2\xB5g/L;-7;9000000000\r\n2.5\r\n0.3\r\n\r\nend\r\n"));
}

TEST_F(TempDirTest, BuffersUntilMoreThanTenThousandCharacters) {
    {
        QFile old(Path("big.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous content");
    }
    TFileWriter writer(Path("big.txt"));
    writer.Write(QString(9999, 'a'));
    EXPECT_EQ(QFileInfo(Path("big.txt")).size(), 0); // created, replacing the old file, still empty
    writer.Write("b");
    EXPECT_EQ(QFileInfo(Path("big.txt")).size(), 0); // exactly 10000: still buffered
    writer.Write("c");
    EXPECT_EQ(QFileInfo(Path("big.txt")).size(), 10001);
    writer.Write("tail");
    writer.Flush();
    EXPECT_EQ(QFileInfo(Path("big.txt")).size(), 10005);
}

TEST_F(TempDirTest, EmptyWriterCreatesItsFileOnFlush) {
    TFileWriter writer(Path("empty.txt"));
    writer.Flush();
    EXPECT_TRUE(writer.FileOpen());
    EXPECT_TRUE(QFile::exists(Path("empty.txt")));
    writer.Close();
    EXPECT_FALSE(writer.FileOpen());
    // A closed writer does not reopen, since that would replace the file just written.
    EXPECT_THROW(writer.Write("x"), Exception);
}

TEST_F(TempDirTest, FailuresAreFileAccessErrors) {
    TFileWriter blank(" ");
    EXPECT_EQ(ExceptionMessage([&] { blank.Write("x"); }), "TFileWriter.EnsureFS : empty file name.");

    const QString missingFolder = Path("no/such/file.txt");
    TFileWriter writer(missingFolder);
    EXPECT_EQ(ExceptionMessage([&] { writer.Write("x"); }),
              "Cannot access file \"" + missingFolder +
                  "\" from TFileWriter.EnsureFS.\r\r(SystemText=\"No such file or directory\", ErrorCode=2)");
    // After the failed opening this flush neither raises nor creates the file.
    writer.Flush(); // an opening that failed is not tried again
    EXPECT_FALSE(writer.FileOpen());

    QDir(FTempDir.path()).mkdir("folder");
    TFileWriter onFolder(Path("folder"));
    EXPECT_THROW(onFolder.Flush(), EFileAccessError);

    // a full disk
    TFileWriter full("/dev/full");
    // Opening the device and buffering the line both succeed; the error comes when Flush hands the
    // text to the system.
    full.WriteLn("x");
    try {
        full.Flush();
        FAIL() << "writing to a full device succeeded";
    } catch (const EFileAccessError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        EXPECT_TRUE(e.Message().startsWith("Cannot access file \"/dev/full\" from TFileWriter.WriteBuffer."));
    }
}

TEST_F(TempDirTest, SecondWriterOnTheSameFileIsRefused) {
    TFileWriter first(Path("shared.txt"));
    first.WriteLn("first");
    first.Flush();
    TFileWriter second(Path("shared.txt"));
    try {
        // The second writer opens the file here. It must get the lock before emptying the file, or
        // the first writer's text would be lost even though the opening is refused.
        second.Write("second");
        FAIL() << "the second writer opened a file held by the first";
    } catch (const EFileAccessError& e) {
        EXPECT_EQ(e.ErrorCode(), EWOULDBLOCK);
    }
    first.Close();
    EXPECT_EQ(ReadAll(Path("shared.txt")), "first\r\n"); // the refused writer did not empty it
}

} // namespace
