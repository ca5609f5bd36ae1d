#pragma once

#include "TDACDatabase.h"

#include <QString>

#include <functional>
#include <optional>

// Decides which database file the program works on: the remembered one, a new copy of the template or
// a file the user browses for. Every path it returns has been test-opened, its database name checked,
// and stored as the last opened path. It only returns paths; opening for real is the connection
// commands' work.
class TDBPathProvider {
public:
    static constexpr const char* ClassName = "TDBPathProvider";

    // Runs aCopy while the open database file is free to be copied; the connection commands close the
    // engine's hold on the file around it. Without one the copy runs as it is.
    using TSourceCopyGuard = std::function<void(const std::function<void()>& aCopy)>;

    TDBPathProvider(const QString& aApplicationName, const QString& aDBDefaultNewName,
                    const QString& aRegSoftwareSubPath, const QString& aTemplateDBPath,
                    const QString& aHKCUVarNameDB, const QString& aUserName, const QString& aPassword,
                    TDACServerDBType aDBType, const QString& aRequiredDBName, const QString& aClientDir);

    // The path to open at start; empty when the user cancelled.
    QString GetLastOpened();
    // Browses for an existing file; empty when cancelled or when the open file aOpenFilePath is chosen.
    QString OpenOther(const QString& aOpenFilePath);
    // The demo database the program makes for someone trying it, remembered once it opens; empty when
    // none was made.
    QString OpenDemo();
    // A new file copied from a valid template; aDBPathToExclude is the open file. Empty when cancelled.
    QString CreateNew(const QString& aDBPathToExclude);
    // A copy of the open file aDBSourcePath at a place the user chooses. Empty when cancelled.
    QString SaveAs(const QString& aDBSourcePath);
    // Stores the empty path: the next start asks again, but not as a first time use.
    void ClearLastOpened();

    // The remembered value as it stands: absent (nullopt), empty or a path; and putting a value back, an
    // absent one as the empty value, since the value is never removed.
    std::optional<QString> LastOpenedValue() const;
    void RestoreLastOpenedValue(const std::optional<QString>& aValue);

    void SetSourceCopyGuard(TSourceCopyGuard aGuard) { FSourceCopyGuard = std::move(aGuard); }

    // The registry key below HKEY_CURRENT_USER, with its trailing delimiter.
    QString RegistryKey() const { return QStringLiteral("SOFTWARE\\") + FRegSoftwareSubPath; }
    const QString& TemplateDBPath() const { return FTemplateDBPath; }

private:
    void OpenTestCloseDB(const QString& aPath);
    // Copies aTemplate to a temporary file, test-opens the copy and deletes it; raises on failure.
    void TestTemplate(const QString& aTemplate);
    // The save loop of CreateNew and SaveAs.
    QString SaveLoop(const QString& aTitle, const QString& aProposedPath, const QString& aSourcePath,
                     const QString& aOpenPath, bool aSourceIsOpen);

    bool RegistryValueExists() const;
    QString ReadRegistryValue() const;
    void WriteRegistryValue(const QString& aPath, bool aClearing);

    QString FileFilter() const;
    QString DefaultExtension() const;
    // Folder where the open dialogs start: the open file's folder, else the user's database folder.
    QString DialogFolder(const QString& aOpenPath) const;

    QString FApplicationName;
    QString FDBDefaultNewName;
    QString FRegSoftwareSubPath;
    QString FTemplateDBPath;
    QString FHKCUVarNameDB;
    TDACServerDBType FDBType;
    QString FRequiredDBName;
    QString FClientDir;
    QString FUserName;
    QString FPassword;
    TSourceCopyGuard FSourceCopyGuard;
};

// Two spellings name the same file when their canonical paths are equal, compared with case.
bool SameDatabaseFile(const QString& aPath1, const QString& aPath2);
