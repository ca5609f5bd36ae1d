/*
 * Pins down the exact results and error texts of the small helper routines for paths, files,
 * environment variables, strings, numbers, GUIDs and streams. The tests call free functions and
 * compare complete messages, so a changed word in an error text fails here. Those that need files
 * use the temporary folder of TempDirTest, where Path turns a name into a full path. Tests that
 * alter process-wide state, such as the current folder or an environment variable, put it back
 * themselves.
 */
#include "FileAccessError.h"
#include "FileUtils.h"
#include "GuidUtils.h"
#include "PathToRunningProgram.h"
#include "SpecialEnvUtils.h"
#include "SpecialNumberFormatting.h"
#include "SpecialPathUtils.h"
#include "SpecialStrUtils.h"
#include "StreamUtils.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// A failed ASSERT_TRUE leaves only this helper, not the calling test. The content is flushed when
// the local QFile closes at the end of the scope, so the caller can read it straight away.
void WriteFile(const QString& aPath, const QByteArray& aContent) {
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aContent);
}

TEST(PathToRunningProgram, ProgramFolderEndsInDelimiter) {
    EXPECT_EQ(PathToRunningProgram(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(ProgramFileName(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(PathToRunningModule(), PathToRunningProgram());
}

TEST_F(TempDirTest, ExpandRelativeToApplicationIgnoresCurrentFolder) {
    const QString before = QDir::currentPath();
    // The current folder is moved away from the program so that a result based on it would differ.
    // It belongs to the whole process, hence the restore before the results are compared.
    QDir::setCurrent(FTempDir.path());
    const QString expanded = ExpandRelativeToApplication("Database/x.fdb");
    EXPECT_EQ(QDir::currentPath(), FTempDir.path());
    QDir::setCurrent(before);
    EXPECT_EQ(expanded, PathToRunningProgram() + "Database/x.fdb");
    // Dot segments are resolved as well: "../up/./y.txt" loses its "./" and climbs one folder
    // above the program.
    EXPECT_EQ(ExpandRelativeToApplication("../up/./y.txt"),
              QDir::cleanPath(PathToRunningProgram() + "../up/y.txt"));
    EXPECT_EQ(ExpandRelativeToApplication("/abs/z"), "/abs/z");
    EXPECT_EQ(ExceptionMessage([] { ExpandRelativeToApplication("  "); }),
              "SpecialPathUtils.ExpandRelativeToApplication: Empty relative path");
}

TEST_F(TempDirTest, TmpDirTakesFirstUsableCandidate) {
    QDir(FTempDir.path()).mkdir("usable");
    WriteFile(Path("plainfile"), "x");
    // An empty name, a missing folder and a plain file are passed over in turn. The fourth
    // candidate is accepted and comes back with a trailing delimiter.
    EXPECT_EQ(FirstUsableTmpDir({"", Path("missing"), Path("plainfile"), Path("usable")}),
              Path("usable") + "/");
    EXPECT_TRUE(QDir(Path("usable")).isEmpty()); // the test file is removed again
    EXPECT_EQ(ExceptionMessage([&] { FirstUsableTmpDir({Path("missing")}); }),
              "TEMP-folder cannot be determined");
    EXPECT_TRUE(GetTmpDir().endsWith("/"));
    EXPECT_TRUE(QFileInfo(GetTmpDir()).isDir());
}

TEST(SpecialPathUtils, TmpFilePathNames) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Folder and program name are escaped because they may hold characters with a meaning in a
    // pattern, such as a dot. Group 1 takes the ten digits and group 2 the extension with its dot.
    const QRegularExpression pattern("^" + QRegularExpression::escape(GetTmpDir() + program) +
                                     "_Tmp_(\\d{10})(\\..*)$");
    struct Case {
        QString extension, ending;
    };
    // An extension may be given with or without its dot, and an empty one becomes ".tmp".
    for (const Case& c : {Case{"fdb", ".fdb"}, Case{".fdb", ".fdb"}, Case{"", ".tmp"}}) {
        const QString path = GetTmpFilePath(c.extension);
        const auto match = pattern.match(path);
        ASSERT_TRUE(match.hasMatch()) << path.toStdString();
        EXPECT_EQ(match.captured(2), c.ending);
        const qint64 number = match.captured(1).toLongLong();
        // The number runs from 1 to 2000000000 and is padded to ten digits, so 1 would appear as
        // 0000000001.
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 2000000000);
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_NE(GetTmpFilePath(), GetTmpFilePath());
}

TEST_F(TempDirTest, FileCopySizeLoadAndFind) {
    WriteFile(Path("a.txt"), "first line\r\nSecond Line\nthird");
    // The target exists already with 26 bytes, so a size of 29 after the copy shows that its
    // content was replaced and not extended.
    WriteFile(Path("b.txt"), "old content that is longer");
    FileCopy(Path("a.txt"), Path("b.txt"));
    EXPECT_EQ(FileSize(Path("b.txt")), FileSize(Path("a.txt")));
    EXPECT_EQ(FileSize(Path("a.txt")), 29);
    EXPECT_EQ(FileSize(Path("none.txt")), -1);
    // Both line endings, "\r\n" and "\n", turn into the given separator.
    EXPECT_EQ(LoadFromFile(Path("b.txt"), ",", true), "first line,Second Line,third");
    // The last argument decides about a missing file: false gives an empty text, true raises the
    // error checked in FileUtilsErrors.
    EXPECT_EQ(LoadFromFile(Path("none.txt"), ",", false), "");
    EXPECT_TRUE(FindInFile(Path("a.txt"), "second", true));
    EXPECT_FALSE(FindInFile(Path("a.txt"), "second", false));
    EXPECT_TRUE(FindInFile(Path("a.txt"), "Second", false));
    // The search goes line by line. Ignoring case, this text does occur in the file, but it spans
    // a line break and is therefore not found.
    EXPECT_FALSE(FindInFile(Path("a.txt"), "line\nthird", true));
}

TEST_F(TempDirTest, FileUtilsErrors) {
    WriteFile(Path("a.txt"), "x");
    QDir(FTempDir.path()).mkdir("folder");
    const QString missing = Path("none.txt");
    struct Case {
        std::function<void()> action;
        QString message;
    };
    // Each action runs later, in the loop below, and captures by reference, so the table must not
    // outlive the locals of this test. A target that is a folder and a target in a missing folder
    // both end in the general copy message.
    const std::vector<Case> cases{
        {[&] { FileCopy("", Path("b")); }, "FileUtils_22.FileCopy : SourcePath is empty"},
        {[&] { FileCopy(missing, Path("b")); },
         "FileUtils_22.FileCopy : File \"" + missing + "\" does not exist"},
        {[&] { FileCopy(Path("a.txt"), " "); }, "FileUtils_22.FileCopy : Targetpath is empty"},
        {[&] { FileCopy(Path("a.txt"), Path("folder")); },
         "Copying \"" + Path("a.txt") + "\" to \"" + Path("folder") + "\" failed."},
        {[&] { FileCopy(Path("a.txt"), Path("nofolder/b")); },
         "Copying \"" + Path("a.txt") + "\" to \"" + Path("nofolder/b") + "\" failed."},
        {[&] { FileSize(""); }, "FileUtils_22.FileSize : FilePath is empty"},
        {[&] { LoadFromFile("", ",", false); }, "FileUtils_22.LoadFromFile : FileName is empty"},
        {[&] { LoadFromFile(missing, ",", true); },
         "FileUtils_22.LoadFromFile : File \"" + missing + "\" does not exist"},
        {[&] { FindInFile("", "x", false); }, "FileUtils_22.FindInFile : SourcePath is empty"},
        {[&] { FindInFile(missing, "x", false); },
         "FileUtils_22.FindInFile : File \"" + missing + "\" does not exist"},
        {[&] { FindInFile(Path("a.txt"), " ", false); }, "FileUtils_22.FindInFile : Empty StringToFind"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionMessage(c.action), c.message);
}

TEST(FileAccessError, MessageCarriesSystemTextAndCode) {
    try {
        RaiseFileAccessError("/x/y.log", "TLogging", "LogText", ENOENT);
        // Reached only when nothing was raised, which would otherwise let the test pass without
        // checking anything.
        FAIL();
    } catch (const EFileAccessError& e) {
        EXPECT_EQ(e.Message(), "Cannot access file \"/x/y.log\" from TLogging.LogText.\r\r"
                               "(SystemText=\"No such file or directory\", ErrorCode=2)");
        EXPECT_EQ(e.SystemText(), "No such file or directory");
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
    EXPECT_EQ(FileAccessMessageShort("/a.csv", "TfrmX", "Save", "denied"),
              "Cannot access file \"/a.csv\" from TfrmX.Save. (SystemMsg=\"denied\")");
}

TEST(SpecialEnvUtils, GetSetClear) {
    SetEnvVariable("FREATICA_TEST_VAR", "value 1");
    EXPECT_EQ(GetEnvVariable("FREATICA_TEST_VAR"), "value 1");
    ClearEnvVariable("FREATICA_TEST_VAR");
    // An unset variable answers with its own name, so a caller cannot take an empty result as the
    // sign that it is missing.
    EXPECT_EQ(GetEnvVariable("FREATICA_TEST_VAR"), "FREATICA_TEST_VAR");
    // The limit lies between the two lengths tried here: 5000 characters are refused and 4999 are
    // returned whole.
    SetEnvVariable("FREATICA_TEST_VAR", QString(5000, 'x'));
    EXPECT_EQ(ExceptionMessage([] { GetEnvVariable("FREATICA_TEST_VAR"); }),
              "SpecialEnvUtils_3.GetEnvVariable : Buffer too small to hold value of environment variable "
              "FREATICA_TEST_VAR.");
    SetEnvVariable("FREATICA_TEST_VAR", QString(4999, 'x'));
    EXPECT_EQ(GetEnvVariable("FREATICA_TEST_VAR").size(), 4999);
    ClearEnvVariable("FREATICA_TEST_VAR");
    EXPECT_EQ(ExceptionMessage([] { GetEnvVariable(" "); }),
              "SpecialEnvUtils_3.GetEnvVariable : Environment variable empty.");
    EXPECT_EQ(ExceptionMessage([] { SetEnvVariable("", "x"); }),
              "SpecialEnvUtils_3.SetEnvVariable : Environment variable empty.");
    EXPECT_EQ(ExceptionMessage([] { ClearEnvVariable(""); }),
              "SpecialEnvUtils_3.ClearEnvVariable : Environment variable empty.");
}

TEST(SpecialStrUtils, Routines) {
    EXPECT_TRUE(IsEmptyStr(""));
    // Control characters count as blank too, not just spaces, tabs and line ends.
    EXPECT_TRUE(IsEmptyStr(" \t\r\n\x01"));
    EXPECT_FALSE(IsEmptyStr(" a "));
    EXPECT_EQ(TrimStr("\t a b \r\n"), "a b");

    // Positions count from 1 and both ends are included: 2 to 4 of "abcdef" is "bcd". A start of
    // 0, an end before the start or an end past the text is an assertion failure.
    EXPECT_EQ(CopyFromTo("abcdef", 2, 4), "bcd");
    EXPECT_EQ(CopyFromTo("abcdef", 6, 6), "f");
    EXPECT_THROW(CopyFromTo("abc", 0, 1), EAssertionFailed);
    EXPECT_THROW(CopyFromTo("abc", 3, 2), EAssertionFailed);
    EXPECT_THROW(CopyFromTo("abc", 2, 4), EAssertionFailed);

    // A lone quote is no pair and stays. With a pair, only the outer two go, and a quote inside is
    // left as it is.
    EXPECT_EQ(DeQuotedStr("'"), "'");
    EXPECT_EQ(DeQuotedStr("''"), "");
    EXPECT_EQ(DeQuotedStr("'a'b'"), "a'b");
    EXPECT_EQ(DeQuotedStr("'a"), "'a");
    EXPECT_EQ(ExceptionMessage([] { DeQuotedStr(""); }), "SpecialStrUtils_15.DeQuotedStr: Empty string");
    EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("a\"b", QLatin1Char('"')), "\"a\"\"b\"");
    EXPECT_EQ(DoubleQuotedStr("/tmp/a b"), "\"/tmp/a b\"");

    // Case is ignored and the first match wins, so the answer is 1 for "NL" although "nl" follows
    // at 2.
    EXPECT_EQ(IndexOfText("nl", {"UK", "NL", "nl"}), 1);
    EXPECT_EQ(IndexOfText("Ëen", {"ëEN"}), 0);
    EXPECT_EQ(IndexOfText("de", {"UK", "NL"}), -1);
    // The third argument allows empty entries; without it a blank entry in the list is an
    // assertion failure.
    EXPECT_EQ(IndexOfText("", {"UK", ""}, true), 1);
    EXPECT_THROW(IndexOfText("x", {"UK", " "}), EAssertionFailed);

    EXPECT_TRUE(ContainsAny("select * from PUT", {"DELETE", "PUT"}));
    EXPECT_FALSE(ContainsAny("select", {"SELECT"}));
    EXPECT_THROW(ContainsAny("x", {""}), EAssertionFailed);

    // A blank left side counts as nothing, so neither it nor the separator appears in the result.
    EXPECT_EQ(AddWithSeparator(" ", ", ", "b"), "b");
    EXPECT_EQ(AddWithSeparator("a", ", ", "b"), "a, b");
}

TEST(SpecialNumberFormatting, CleanFloatStr) {
    // Surplus zeros go from both ends of the number but not from the exponent: "2.500E-03" keeps
    // its "-03". A missing zero before the separator is added, and "e" becomes "E".
    const std::vector<std::pair<QString, QString>> cases{
        {".50", "0.5"},         {"2.500E-03", "2.5E-03"},
        {"12.0", "12"},         {"100", "100"},
        {"0.0", "0"},           {"000", "0"},
        {"007.250", "7.25"},    {" 1.5e3 ", "1.5E3"},
        {"-.5", "-0.5"},        {"-0012.10", "-12.1"},
        {"0.00012", "0.00012"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(CleanFloatStr(input), expected) << input.toStdString();
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = '.';
    EXPECT_EQ(CleanFloatStr(",50", comma), "0,5");
    EXPECT_EQ(ExceptionMessage([&] { CleanFloatStr("1.5", comma); }),
              "SpecialNumberFormatting_5.CleanFloatStr : string \"1.5\" cannot be decoded into a float");
    // Thousand separators are refused, not skipped, so "1,000" does not become 1000.
    EXPECT_EQ(ExceptionMessage([] { CleanFloatStr("1,000"); }),
              "SpecialNumberFormatting_5.CleanFloatStr : string \"1,000\" cannot be decoded into a float");
    EXPECT_EQ(ExceptionMessage([] { CleanFloatStr(""); }),
              "SpecialNumberFormatting_5.CleanFloatStr : Empty string");

    EXPECT_EQ(FloatToCleanStr(2.5), "2.5");
    EXPECT_EQ(FloatToCleanStr(100.0), "100");
    // The binary sum is slightly above 0.3, and the conversion must round that remainder away.
    EXPECT_EQ(FloatToCleanStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToCleanStr(-1.5e-7), "-1.5E-7");
    EXPECT_EQ(FloatToCleanStr(0.25, comma), "0,25");

    EXPECT_EQ(PosExponent("1.5E3"), 4);
    // Positions count from 1 and a capital "E" takes precedence: here it is found at 4 although an
    // "e" stands at 2. Without either the answer is 0.
    EXPECT_EQ(PosExponent("1e3E"), 4);
    EXPECT_EQ(PosExponent("1e3"), 2);
    EXPECT_EQ(PosExponent("12"), 0);
    EXPECT_EQ(ExceptionMessage([] { PosExponent(""); }),
              "SpecialNumberFormatting_5.PosExponent : Empty string");
}

TEST(GuidUtils, Forms) {
    const QString guid = NewGUIDString();
    EXPECT_TRUE(
        QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(guid).hasMatch())
        << guid.toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(NewGUIDPlain()).hasMatch());
    EXPECT_NE(NewGUIDPlain(), NewGUIDPlain());
}

TEST(StreamUtils, CopyAndCompare) {
    QByteArray data(3 * 1024 * 1024 + 17, 'a');
    // In otherwise uniform data this one byte, past the second mebibyte, reveals a block that was
    // copied twice or to the wrong place. The 17 extra bytes leave a short remainder at the end.
    data[2 * 1024 * 1024 + 5] = 'b';
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    // The copy must start at the beginning whatever the source position is. Afterwards both
    // streams stand at 0, ready to be read.
    source.seek(100);
    std::unique_ptr<QBuffer> copy;
    CopyToMemoryStream(&source, copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->data(), data);
    EXPECT_EQ(copy->pos(), 0);
    EXPECT_EQ(source.pos(), 0);
    EXPECT_TRUE(StreamsEqual(&source, copy.get()));

    QByteArray small("text");
    // A QBuffer works on the array it points to, so that array has to outlive it.
    QBuffer smallSource(&small);
    smallSource.open(QIODevice::ReadOnly);
    CopyToStringStream(&smallSource, copy); // replaces the earlier content
    EXPECT_EQ(copy->data(), "text");
    EXPECT_FALSE(StreamsEqual(&source, copy.get()));

    QByteArray other = data;
    // Same size, with only the last byte changed, so the comparison has to read right to the end.
    other[data.size() - 1] = 'z';
    QBuffer otherBuffer(&other);
    otherBuffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(StreamsEqual(&source, &otherBuffer));
    EXPECT_THROW(CopyToMemoryStream(nullptr, copy), EAssertionFailed);
}

} // namespace
