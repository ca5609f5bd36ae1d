/*
 * Determines which database file to open, by asking the user where needed, and remembers the
 * answer in a per-user setting. A path is handed out only after a test-open that connects, checks
 * the database name and disconnects again; the caller makes the lasting connection itself. New
 * files and saved copies share one loop, which copies the source to a temporary name, tests it and
 * renames it over the target. An empty result means that no file was chosen. Failures along the
 * way are shown to the user, who in several places is then asked again.
 */
#include "TDBPathProvider.h"

#include "AppSettings.h"
#include "DBFileViews.h"
#include "Exception.h"
#include "FileModes.h"
#include "FileUtils.h"
#include "Format.h"
#include "PlatformServices.h"
#include "SpecialPathUtils.h"
#include "SpecialStrUtils.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

#include <filesystem>
#include <system_error>

namespace {

const char* const CN = TDBPathProvider::ClassName;

bool FileExists(const QString& aPath) {
    // QFileInfo follows symbolic links: a link to a file counts as a file, a link whose target is
    // gone does not.
    const QFileInfo info(aPath);
    return info.exists() && !info.isDir();
}

bool IsFirebirdType(TDACServerDBType aType) {
    switch (aType) {
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        return true;
    default:
        return false;
    }
}

// The per-user store of a registry sub-path "Organisation\Application"; the program's own path is the
// store of AppSettings.
QSettings OpenSettings(const QString& aSubPath) {
    // Empty parts are skipped, so the backslash the constructor appends has no effect here.
    // "Org\App\Sub\" gives organisation "Org" and application "App/Sub"; a lone "Org" serves as
    // both.
    const QStringList parts =
        aSubPath.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    if (parts.size() >= 2 && parts[0] == QLatin1String(AppSettings::Organisation) &&
        parts.mid(1).join(QLatin1Char('/')) == QLatin1String(AppSettings::Application))
        return AppSettings::Open();
    const QString organisation = parts.value(0);
    const QString application = parts.size() >= 2 ? parts.mid(1).join(QLatin1Char('/')) : organisation;
    return QSettings(QSettings::UserScope, organisation, application);
}

// A name beside aTarget for the copy that becomes aTarget once it has been test-opened.
QString SiblingTemporaryPath(const QString& aTarget) {
    // The copy stays in the target's folder so that the later rename does not cross file systems.
    // It keeps the suffix: "stof.fdb" with number 12345 becomes ".stof_Tmp_0000012345.fdb". The
    // upper bound is exclusive, so the number has at most ten digits.
    const QFileInfo info(aTarget);
    const auto number = static_cast<long long>(QRandomGenerator::global()->bounded(1, 2000000001));
    return info.absoluteDir().filePath(
        Format(".%s_Tmp_%.10d.%s", {info.completeBaseName(), number,
                                    info.suffix().isEmpty() ? QStringLiteral("tmp") : info.suffix()}));
}

void ReplaceFile(const QString& aSource, const QString& aTarget) {
    // The rename replaces an existing target. The error_code form is used so that a failure
    // surfaces as the program's own Exception, which SaveLoop catches; a std::filesystem error
    // would pass it by.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(aSource).toStdString(),
                            QFile::encodeName(aTarget).toStdString(), error);
    if (error)
        throw Exception(Format("Renaming \"%s\" to \"%s\" failed: %s",
                               {aSource, aTarget, QString::fromLocal8Bit(error.message().c_str())}));
}

QString CanonicalPath(const QString& aPath) {
    // Resolves links and ".." so that two spellings of one file compare equal. Qt returns an empty
    // string for a file that does not exist; then only the folder is resolved. With /link pointing
    // to /data, a new /link/a.fdb becomes /data/a.fdb. If the folder is missing as well, the path
    // is merely tidied as text.
    const QFileInfo info(aPath);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A file that does not exist yet: its folder may still be reached through another spelling.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

} // namespace

bool SameDatabaseFile(const QString& aPath1, const QString& aPath2) {
    // An empty path matches nothing, not even another empty one, so with no file open no choice is
    // taken for the open file.
    if (IsEmptyStr(aPath1) || IsEmptyStr(aPath2))
        return false;
    return CanonicalPath(aPath1) == CanonicalPath(aPath2);
}

TDBPathProvider::TDBPathProvider(const QString& aApplicationName, const QString& aDBDefaultNewName,
                                 const QString& aRegSoftwareSubPath, const QString& aTemplateDBPath,
                                 const QString& aHKCUVarNameDB, const QString& aUserName,
                                 const QString& aPassword, TDACServerDBType aDBType,
                                 const QString& aRequiredDBName, const QString& aClientDir)
    : FApplicationName(aApplicationName), FDBDefaultNewName(aDBDefaultNewName),
      FRegSoftwareSubPath(aRegSoftwareSubPath), FTemplateDBPath(aTemplateDBPath),
      FHKCUVarNameDB(aHKCUVarNameDB), FDBType(aDBType), FRequiredDBName(aRequiredDBName),
      FClientDir(aClientDir), FUserName(aUserName), FPassword(aPassword) {
    // User name, password, client folder and required database name are not checked here and may
    // be empty. An empty required name makes OpenTestCloseDB warn instead of comparing.
    const auto require = [](const QString& aValue, const char* aName) {
        Assert(!IsEmptyStr(aValue), Format("%s.%s : %s is empty", {CN, "Create", aName}));
    };
    require(aApplicationName, "ApplicationName");
    require(aDBDefaultNewName, "DBDefaultNewName");
    require(aRegSoftwareSubPath, "RegSoftwareSubPath");
    require(aTemplateDBPath, "TemplateDBPath");
    require(aHKCUVarNameDB, "HKCUVarNameDB");
    Assert(aDBType != dtUnknown, Format("%s.%s : DBType is unknown", {CN, "Create"}));
    if (!FRegSoftwareSubPath.endsWith(QLatin1Char('\\')))
        FRegSoftwareSubPath += QLatin1Char('\\');
}

// --- registry value

bool TDBPathProvider::RegistryValueExists() const {
    // A cleared value still exists, as an empty string. GetLastOpened relies on this to tell a
    // first use from a path that was forgotten.
    return OpenSettings(FRegSoftwareSubPath).contains(FHKCUVarNameDB);
}

QString TDBPathProvider::ReadRegistryValue() const {
    const QSettings settings = OpenSettings(FRegSoftwareSubPath);
    // Callers test RegistryValueExists first; a missing value is treated as a programming error,
    // not as an empty path.
    Assert(settings.contains(FHKCUVarNameDB),
           Format("%s.%s : Value \"%s\" does not exist", {CN, "ReadRegistryValue", FHKCUVarNameDB}));
    return settings.value(FHKCUVarNameDB).toString();
}

void TDBPathProvider::WriteRegistryValue(const QString& aPath, bool aClearing) {
    // An empty path is accepted only with aClearing, so a path lost by mistake cannot silently
    // erase the remembered one.
    Assert(aClearing || !IsEmptyStr(aPath), Format("%s.%s : Path is empty", {CN, "WriteRegistryValue"}));
    QSettings settings = OpenSettings(FRegSoftwareSubPath);
    settings.setValue(FHKCUVarNameDB, aClearing ? QString() : aPath);
    // Writes the value out at once, so it is stored even if the program ends abruptly soon after.
    settings.sync();
}

std::optional<QString> TDBPathProvider::LastOpenedValue() const {
    // No value means that nothing was ever stored, while an empty string means that it was
    // cleared.
    if (!RegistryValueExists())
        return std::nullopt;
    return ReadRegistryValue();
}

void TDBPathProvider::RestoreLastOpenedValue(const std::optional<QString>& aValue) {
    // A missing value and an empty one are both written back as an empty value, because
    // WriteRegistryValue refuses an empty path unless it is clearing.
    if (aValue && !aValue->isEmpty())
        WriteRegistryValue(*aValue, false);
    else
        WriteRegistryValue(QString(), true);
}

void TDBPathProvider::ClearLastOpened() {
    WriteRegistryValue(QString(), true);
}

// --- dialogs

QString TDBPathProvider::FileFilter() const {
    // The text alternates labels and patterns between bars, and the all-files pair is appended for
    // each type. The types handled must stay in step with DefaultExtension and with the check in
    // GetDBConnection.
    QString filter;
    switch (FDBType) {
    case dtDBXInterBase:
        filter = QStringLiteral("InterBase files (*.ib)|*.ib");
        break;
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        filter = QStringLiteral("Firebird files (*.fdb)|*.fdb");
        break;
    case dtDBXOpenODBCMSAccess:
        filter = QStringLiteral("Microsoft Access (*.mdb, *.accdb)|*.mdb;*.accdb");
        break;
    default:
        throw Exception(QStringLiteral("Internal error 6A86553D-219D-4AD2-B523-B12F8D50D06C"));
    }
    return filter + QStringLiteral("|All files (*.*)|*.*");
}

QString TDBPathProvider::DefaultExtension() const {
    switch (FDBType) {
    case dtDBXInterBase:
        return QStringLiteral("ib");
    case dtDBXFirebirdEmbedded:
    case dtDBXFirebirdEmbeddedLckFile:
    case dtFDFirebirdEmbedded:
    case dtFDFirebirdEmbeddedLckFile:
        return QStringLiteral("fdb");
    // Two Access suffixes can be opened, but new files get this one.
    case dtDBXOpenODBCMSAccess:
        return QStringLiteral("accdb");
    default:
        throw Exception(QStringLiteral("Internal error B9C6271F-8332-4F5F-9171-AEECED40D7FA"));
    }
}

// Dialogs start beside the open file when there is one, otherwise in the user's database folder.
QString TDBPathProvider::DialogFolder(const QString& aOpenPath) const {
    if (!IsEmptyStr(aOpenPath))
        return QFileInfo(aOpenPath).absolutePath();
    return UserDatabaseFolder();
}

// --- validation

void TDBPathProvider::OpenTestCloseDB(const QString& aPath) {
    // Returns normally only when the file was accepted; a rejection leaves as an exception whose
    // text is meant for the user. The local connection gets no updater, so upgrading is left to
    // GetDBConnection. Callers copy, rename or delete the file right afterwards, so it is
    // disconnected on each way out.
    Assert(!IsEmptyStr(aPath), Format("%s.%s : Path is empty", {CN, "OpenTestCloseDB"}));
    PlatformServices& platform = PlatformServices::Get();
    TBusyCursorGuard busy;
    platform.ProcessEvents();
    TDACDatabase db;
    // Called on success and on failure. A Disconnect that raises an Exception is swallowed, as it
    // would otherwise replace the error already under way.
    const auto release = [&] {
        try {
            db.Disconnect();
        } catch (const Exception&) {
            // The test-open's own failure is the one to report.
        }
        platform.ProcessEvents();
    };
    try {
        try {
            db.Connect(FDBType, aPath, aPath, FUserName, FPassword, false, FClientDir);
        } catch (Exception& e) {
            // For the other types a failed connect is reported as unsupported, since the causes
            // listed below apply to Firebird files.
            if (!IsFirebirdType(FDBType))
                throw Exception(Format("%s.%s : Not yet supported DBType", {CN, "OpenTestCloseDB"}));
            // The exception is caught by reference and rethrown with a bare throw, so it keeps its
            // class and carries the longer text.
            e.SetMessage(Format("Opening file \"%s\" failed.\r\n\r\nPossible causes:\r\n"
                                "  1) this file is not a FireBird file,\r\n"
                                "  2) this file is readonly,\r\n"
                                "  3) your account has no rights to open this file,\r\n"
                                "  4) another application is locking this file.\r\n\r\n(SystemText=\"%s\")",
                                {aPath, e.Message()}));
            throw;
        }
        // With nothing to compare against, the file is accepted after this warning.
        if (FRequiredDBName.isEmpty()) {
            platform.MessageDlg(QStringLiteral("Cannot check if this database is valid for the running "
                                               "application\r\nsince no required DBName is given."),
                                TMsgDlgType::mtWarning, mbOK);
        } else if (db.InquireSysDbInfo()) {
            try {
                const QString name = db.DBName();
                // Letter case is ignored, so "Stof" matches "STOF". The mismatch is raised inside
                // the try on purpose: the handler below puts the same introduction before it as
                // before a failure to read the name.
                if (FRequiredDBName.toUpper() != name.toUpper())
                    throw Exception(Format("Expecting a \"%s\" database, found a \"%s\" database.",
                                           {FRequiredDBName, name}));
            } catch (Exception& e) {
                e.SetMessage(Format("File \"%s\" does not appear to be a proper database file for this "
                                    "application.\r\n\r\n(SystemText=\"%s\")",
                                    {aPath, e.Message()}));
                throw;
            }
        } else {
            // Agreeing writes to the file under test. For a template that is the throwaway copy of
            // TestTemplate, so the template stays as it was and the question comes again for the
            // copy made in SaveLoop.
            const TModalResult answer = platform.MessageDlg(
                Format("The database info table of file \"%s\" is not properly setup.\r\n\r\nDo you want to "
                       "setup this table using:\r\n\r\n%s\r\n\r\nas required application name and continue "
                       "opening this database?",
                       {aPath, FRequiredDBName}),
                TMsgDlgType::mtConfirmation, mbYes | mbCancel);
            if (answer != TModalResult::mrYes)
                throw Exception(Format("Opening file \"%s\" cancelled", {aPath}));
            db.EnsureSysDbInfo(1, 1, FRequiredDBName);
        }
    } catch (...) {
        // Catches exceptions of other classes too, so the connection is released whatever was
        // raised.
        release();
        throw;
    }
    release();
}

// Tests a temporary copy, so neither connecting nor filling in the info table can alter the
// template. The copy is deleted on success and on failure, including when copying stopped halfway.
void TDBPathProvider::TestTemplate(const QString& aTemplate) {
    TBusyCursorGuard busy;
    const QString copy = GetTmpFilePath(QFileInfo(aTemplate).suffix());
    try {
        FileCopy(aTemplate, copy);
        OpenTestCloseDB(copy);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
    QFile::remove(copy);
}

// --- operations

QString TDBPathProvider::GetLastOpened() {
    PlatformServices& platform = PlatformServices::Get();
    QString reason;
    bool firstTimeUse = false;
    const QString notDefined =
        Format("A database file has not yet been defined for \"%s\".", {FApplicationName});
    // Collects the reason to show in the choice window. Only a value that was never stored counts
    // as first use; a cleared one gives the same reason but the other caption. A remembered file
    // that passes the test is returned directly, without a window.
    if (!RegistryValueExists()) {
        reason = notDefined;
        firstTimeUse = true;
    } else {
        const QString path = ReadRegistryValue();
        if (path.isEmpty()) {
            reason = notDefined;
        } else if (!FileExists(path)) {
            reason = Format("File \"%s\" does not exist.", {path});
        } else {
            try {
                OpenTestCloseDB(path);
                return path;
            } catch (const Exception& e) {
                // The remembered path is not cleared here, so if the user cancels, the next start
                // tries the same file again.
                reason = e.Message();
            }
        }
    }
    // The last argument selects the wording of the first option: a new file from the template, or
    // a copy of an existing file when the template is absent.
    const int option = DBFileViews::CreatePathChoiceView()->Execute(
        firstTimeUse ? QStringLiteral("First time use...") : QStringLiteral("An error occurred..."), reason,
        FileExists(FTemplateDBPath));
    switch (option) {
    case 0:
        if (firstTimeUse)
            platform.MessageDlg(
                QStringLiteral("A database file location has to be provided subsequently for "
                               "first time use !\rYou are advised to choose a folder where only "
                               "you have access to."),
                TMsgDlgType::mtInformation, mbOK);
        // No file is open at this point, so the empty path excludes nothing and lets the dialogs
        // start in the user's database folder.
        return CreateNew(QString());
    case 1:
        return OpenOther(QString());
    case 2:
        return OpenDemo();
    // Covers -1 for a cancelled window; the empty path makes GetDBConnection return false.
    default:
        return QString();
    }
}

QString TDBPathProvider::OpenDemo() {
    const QString path = DBFileViews::MakeDemoDatabase();
    if (path.isEmpty())
        return QString();
    // A demo that fails its test is reported once and ends as a cancelled choice, with the
    // remembered path unchanged.
    try {
        OpenTestCloseDB(path);
    } catch (const Exception& e) {
        PlatformServices::Get().MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
        return QString();
    }
    WriteRegistryValue(path, false);
    return path;
}

QString TDBPathProvider::OpenOther(const QString& aOpenFilePath) {
    PlatformServices& platform = PlatformServices::Get();
    // Asks until a file passes the test or the user cancels. Choosing the file that is already
    // open ends the loop like a cancel, before any test-open.
    for (;;) {
        const QString path =
            platform.OpenFileDialog(Format("Navigate to a \"%s\" database file", {FApplicationName}),
                                    DialogFolder(aOpenFilePath), FileFilter());
        if (path.isEmpty())
            return QString();
        if (SameDatabaseFile(path, aOpenFilePath))
            return QString();
        try {
            OpenTestCloseDB(path);
            // Stored only after the test has passed, so a rejected file never replaces the
            // remembered one here.
            WriteRegistryValue(path, false);
            return path;
        } catch (const Exception& e) {
            platform.MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
        }
    }
}

QString TDBPathProvider::CreateNew(const QString& aDBPathToExclude) {
    PlatformServices& platform = PlatformServices::Get();
    // Works on a local copy of the template path, so a substitute chosen by the user applies to
    // this call only. An empty reason after the checks means that the configured template is
    // usable.
    QString templatePath = FTemplateDBPath;
    QString reason;
    if (FileExists(templatePath)) {
        try {
            TestTemplate(templatePath);
        } catch (const Exception& e) {
            reason = e.Message();
        }
    } else {
        reason = Format("Template database file \"%s\" for \"%s\" does not exist.",
                        {templatePath, FApplicationName});
    }
    if (!reason.isEmpty()) {
        templatePath.clear();
        platform.MessageDlg(reason + QStringLiteral("\r\n\r\n") +
                                Format("Please navigate to a database file for \"%s\" that can serve as a "
                                       "template for a new db.",
                                       {FApplicationName}),
                            TMsgDlgType::mtWarning, mbOK);
        // The path is filled in only once the chosen file has passed TestTemplate, so a rejected
        // file keeps the loop going. Cancelling gives up the whole command.
        while (templatePath.isEmpty()) {
            const QString chosen = platform.OpenFileDialog(
                Format("Navigate to a \"%s\" database file that can serve as a template for a new db",
                       {FApplicationName}),
                DialogFolder(aDBPathToExclude), FileFilter());
            if (chosen.isEmpty())
                return QString();
            try {
                TestTemplate(chosen);
                templatePath = chosen;
            } catch (const Exception& e) {
                platform.MessageDlg(Format("Invalid template file:\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = %s, "
                                           "ErrorClass = %s)",
                                           {chosen, e.Message(), e.ClassName()}),
                                    TMsgDlgType::mtError, mbOK);
            }
        }
    }
    Assert(!templatePath.isEmpty(), Format("%s.%s : no template database", {CN, "CreateNew"}));
    // With default name "New" and a Firebird type this proposes "New.fdb" in the dialog folder.
    const QString proposed = QDir(DialogFolder(aDBPathToExclude))
                                 .filePath(Format("%s.%s", {FDBDefaultNewName, DefaultExtension()}));
    return SaveLoop(Format("Save \"%s\" template database file as", {FApplicationName}), proposed,
                    templatePath, aDBPathToExclude, false);
}

QString TDBPathProvider::SaveAs(const QString& aDBSourcePath) {
    Assert(!IsEmptyStr(aDBSourcePath), Format("%s.%s : DBSourcePath is empty", {CN, "SaveAs"}));
    // The source is passed as the open path too, so saving a file over itself is refused. The
    // final true has the copy made through the guard, if one is set; CreateNew passes false
    // because its source is a template.
    return SaveLoop(Format("Save \"%s\" database file as", {FApplicationName}), DialogFolder(aDBSourcePath),
                    aDBSourcePath, aDBSourcePath, true);
}

QString TDBPathProvider::SaveLoop(const QString& aTitle, const QString& aProposedPath,
                                  const QString& aSourcePath, const QString& aOpenPath, bool aSourceIsOpen) {
    PlatformServices& platform = PlatformServices::Get();
    // A refused target or a failed attempt leads back to the dialog; only a finished file or a
    // cancel leaves the loop.
    for (;;) {
        const QString chosen =
            platform.SaveFileDialog(aTitle, aProposedPath, FileFilter(), DefaultExtension(), true);
        if (chosen.isEmpty())
            return QString();
        if (SameDatabaseFile(chosen, aOpenPath)) {
            platform.MessageDlg(
                Format(
                    "Cannot save to \"%s\". This database file is currently open and cannot be overwritten.",
                    {chosen}),
                TMsgDlgType::mtError, mbOK);
            continue;
        }
        // The copy is made and checked under a temporary name beside the target, so a failure leaves an
        // existing file of that name as it was.
        const QString copy = SiblingTemporaryPath(chosen);
        try {
            // Ends with the try block, so the busy cursor is released before the error message
            // below is shown.
            TBusyCursorGuard busy;
            const auto copyFile = [&] { FileCopy(aSourcePath, copy); };
            // While the engine has the file open, its content can change during the copy and leave
            // a mixed state. The guard runs the copy while the file is released; without a guard
            // the copy is made directly.
            if (aSourceIsOpen && FSourceCopyGuard)
                FSourceCopyGuard(copyFile);
            else
                copyFile();
            OpenTestCloseDB(copy);
            // Has to come before the rename: afterwards the chosen name refers to the copy itself
            // and the replaced file can no longer be consulted.
            GiveModeOfReplaced(copy, chosen);
            ReplaceFile(copy, chosen);
            // Written last, so that the remembered path names a file that is complete and in
            // place.
            WriteRegistryValue(chosen, false);
            return chosen;
        } catch (const Exception& e) {
            // Removes a partial or rejected copy. If the copy was never made or has already been
            // renamed, there is nothing under this name and the call merely returns false.
            QFile::remove(copy);
            platform.MessageDlg(
                Format("Could not save to file:\r\n\r\n\"%s\"\r\n\r\n(ErrorMessage = %s, ErrorClass = %s)",
                       {chosen, e.Message(), e.ClassName()}),
                TMsgDlgType::mtError, mbOK);
        }
    }
}
