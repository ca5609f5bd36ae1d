/*
 * Runs real programs through ExecuteExternal and checks exit codes, the batch file and error
 * texts, then tests opening documents with ViewPDF and ShellOpen. Scripted() stands in for the
 * user interface: it records messages, opened documents and event processing, and supplies queued
 * answers.
 */
#include "ExecuteExternal.h"
#include "Exception.h"
#include "TestSupport.h"

#include <QFile>

namespace {

TEST_F(TempDirTest, WaitsForExitCodeAndWritesBatchFile) {
    // The 0.7 second sleep keeps the child running long enough for the waiting loop to process
    // events at least once. The relative out.txt lands in the folder passed as working folder.
    const int code = ExecuteExternal("/bin/sh", "-c \"sleep 0.7; echo done > out.txt; exit 3\"",
                                     FTempDir.path(), TShowWindow::swHide, true, Path("run.bat"));
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(QFile::exists(Path("out.txt"))); // ran in the working folder
    EXPECT_GE(Scripted().ProcessEventsCount, 1); // the interface stayed alive while waiting
    QFile batch(Path("run.bat"));
    ASSERT_TRUE(batch.open(QIODevice::ReadOnly));
    EXPECT_EQ(batch.readAll(), "\"/bin/sh\" -c \"sleep 0.7; echo done > out.txt; exit 3\"\r\npause\r\n");
}

TEST_F(TempDirTest, ParametersAreNotInterpretedByAShell) {
    // A shell would end the command at the semicolon and run touch; here the whole text reaches
    // echo as arguments, so no file appears.
    ExecuteExternal("/bin/echo", "a; touch " + Path("injected"), FTempDir.path(), TShowWindow::swHide, true);
    EXPECT_FALSE(QFile::exists(Path("injected")));
}

TEST_F(TempDirTest, WithoutWaitReturnsAtOnce) {
    // The result is 0 and not the child's 5, since nobody waits for its exit code.
    EXPECT_EQ(ExecuteExternal("/bin/sh", "-c \"exit 5\"", "", TShowWindow::swNormal, false), 0);
}

TEST_F(TempDirTest, StartFailures) {
    // The message quotes the whole command line, in which the program is already quoted, hence the
    // doubled quotes. A failed start raises with and without waiting.
    EXPECT_EQ(ExceptionMessage([&] {
                  ExecuteExternal(Path("nothere"), "-x", FTempDir.path(), TShowWindow::swHide, true);
              }),
              "Could not create process for \"\"" + Path("nothere") + "\" -x\" on \"" + FTempDir.path() +
                  "\"");
    EXPECT_EQ(ExceptionMessage([&] { ExecuteExternal(Path("nothere"), "", "", TShowWindow::swHide, false); }),
              "Could not create process for \"\"" + Path("nothere") + "\"\" on \"\"");
    // A program name of only a space counts as empty and fails the assertion before any start is
    // tried.
    EXPECT_THROW(ExecuteExternal(" ", "", "", TShowWindow::swHide, true), EAssertionFailed);
}

TEST_F(TempDirTest, ViewPDFOpensOrExplains) {
    // An empty file is enough, as only its existence and extension matter here; the upper-case
    // extension is accepted.
    QFile pdf(Path("guide.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    ViewPDF(Path("guide.PDF"));
    EXPECT_EQ(Scripted().OpenedDocuments, QStringList{Path("guide.PDF")});
    EXPECT_TRUE(Scripted().Messages.isEmpty());

    // The queued false makes the next attempt to open a document fail, which leads to the error
    // message.
    Scripted().OpenDocumentAnswers.enqueue(false);
    ViewPDF(Path("guide.PDF"));
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_TRUE(
        Scripted().Messages[0].Text.startsWith("Viewing of the PDF file was not successful.\r\r"
                                               "It could be that Adobe Reader is not installed on your "
                                               "computer.\r"
                                               "A free PDF viewer such as Evince can be installed with the "
                                               "package manager of your distribution (package evince)."));
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(Scripted().Messages[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));

    // An empty name, another extension and a file that does not exist each break a precondition
    // and raise, instead of showing the message.
    EXPECT_THROW(ViewPDF(""), EAssertionFailed);
    EXPECT_THROW(ViewPDF(Path("guide.txt")), EAssertionFailed);
    EXPECT_THROW(ViewPDF(Path("other.pdf")), EAssertionFailed);
    // Follows the Windows ShellExecute convention, where a result above 32 means success.
    EXPECT_GT(ShellOpen(Path("guide.PDF")), 32);
}

} // namespace
