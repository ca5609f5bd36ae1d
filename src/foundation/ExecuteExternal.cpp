/*
 * Starts other programs and hands documents to the desktop, turning failures into exceptions or a
 * message box. ExecuteExternal checks its input, optionally records the command line in a batch
 * file, then starts the program detached or waits for it while events are processed. ViewPDF goes
 * through ShellOpen, whose two possible answers lie on either side of the limit of 32.
 */
#include "ExecuteExternal.h"

#include "Exception.h"
#include "FileAccessError.h"
#include "Format.h"
#include "PlatformServices.h"
#include "SpecialStrUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

namespace {
constexpr const char* UnitName = "ExecuteExternal";
// What the shell answers for success and for a file without an associated program.
constexpr int ShellOpenSucceeded = 42;
constexpr int ShellOpenNoAssociation = 31;

void WriteBatchFile(const QString& aPath, const QString& aCommandLine) {
    QFile file(aPath);
    // errno is cleared first, so that an old value from an earlier call is not reported as the
    // cause.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseFileAccessError(aPath, UnitName, "ExecuteExternal", errno);
    const QByteArray content = (aCommandLine + QStringLiteral("\r\npause\r\n")).toUtf8();
    errno = 0;
    // A write may only reach QFile's buffer; the flush brings a full disk to light here, while it
    // can still be reported.
    if (file.write(content) != content.size() || !file.flush())
        RaiseFileAccessError(aPath, UnitName, "ExecuteExternal", errno);
}
} // namespace

int ExecuteExternal(const QString& aProgram, const QString& aParameters, const QString& aWorkingFolder,
                    TShowWindow aShowWindow, bool aWait, const QString& aBatchFilePath) {
    Assert(!IsEmptyStr(aProgram), Format("%s.%s : Empty program", {UnitName, "ExecuteExternal"}));
    QString commandLine = Format("\"%s\"", {aProgram});
    if (!aParameters.isEmpty())
        commandLine += QLatin1Char(' ') + aParameters;
    if (!aBatchFilePath.isEmpty())
        WriteBatchFile(aBatchFilePath, commandLine);

    // Quotes keep words together: -o "my file" gives the two arguments -o and my file. The quoted
    // commandLine above serves only the batch file and the error text.
    const QStringList arguments = QProcess::splitCommand(aParameters);
    const auto raiseNotStarted = [&] {
        throw Exception(
            Format("Could not create process for \"%s\" on \"%s\"", {commandLine, aWorkingFolder}));
    };
    // Without waiting, only a failed start can be reported; the program's own exit code is never
    // seen.
    if (!aWait) {
        if (!QProcess::startDetached(aProgram, arguments, aWorkingFolder))
            raiseNotStarted();
        return 0;
    }
    QProcess process;
    if (!aWorkingFolder.isEmpty())
        process.setWorkingDirectory(aWorkingFolder);
    // The program's output goes straight to this process's own output channels, so nothing has to
    // be read here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(aProgram, arguments);
    if (!process.waitForStarted(-1))
        raiseNotStarted();
    // Waits in slices of at most 500 ms and handles events between them. The state is tested first
    // because the program may end while events are being processed.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(500))
        PlatformServices::Get().ProcessEvents();
    // An exit code means something only after a normal exit, so a crash gives -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int ShellOpen(const QString& aFile, const QString&, const QString&, TShowWindow) {
    return PlatformServices::Get().OpenDocument(aFile) ? ShellOpenSucceeded : ShellOpenNoAssociation;
}

void ViewPDF(const QString& aPath) {
    Assert(!IsEmptyStr(aPath), Format("%s.%s : Empty path", {UnitName, "ViewPDF"}));
    // The suffix is compared in upper case, so .pdf and .Pdf pass too.
    Assert(QFileInfo(aPath).suffix().toUpper() == QLatin1String("PDF"),
           Format("%s.%s : File \"%s\" is not a PDF file", {UnitName, "ViewPDF", aPath}));
    Assert(QFileInfo::exists(aPath),
           Format("%s.%s : File \"%s\" does not exist", {UnitName, "ViewPDF", aPath}));
    if (ShellOpen(aPath, QString(), QFileInfo(aPath).absolutePath()) > 32)
        return;
    PlatformServices::Get().MessageDlg(
        QStringLiteral("Viewing of the PDF file was not successful.\r\r"
                       "It could be that Adobe Reader is not installed on your computer.\r"
                       "A free PDF viewer such as Evince can be installed with the package manager of your "
                       "distribution (package evince)."),
        TMsgDlgType::mtError, mbOK);
}
