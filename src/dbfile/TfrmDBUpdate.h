#pragma once

#include "TDACDatabase.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TDBUpdateLog;

// One upgrade step from version From to From+1: its description (the edit box Edit_f_t of the old
// window) and its script lines (the memo Memo_f_t), or for 5 to 6 a script file beside the program.
struct TDBUpdateStep {
    int32_t From;
    int32_t To;
    QString Description;
    QStringList Lines;
    bool ScriptFromFile = false;
};

// The upgrade handler: brings a database file of version 2 to 11 to version 12, asking first and making
// a backup copy. The steps run on a working copy beside the file; the copy takes the file's place only
// when it has reached version 12, so a failed or interrupted upgrade leaves the file at its old version.
class TfrmDBUpdate {
public:
    static constexpr const char* ClassName = "TfrmDBUpdate";
    static constexpr int32_t RequiredDBVersion = 12;
    static constexpr int32_t FirstUpgradableDBVersion = 2;

    TfrmDBUpdate();

    const QString& ApplicationTitle() const { return FApplicationTitle; }
    void SetApplicationTitle(const QString& aValue) { FApplicationTitle = aValue; }
    const QString& DBPath() const { return FDBPath; }
    void SetDBPath(const QString& aValue) { FDBPath = aValue; }

    // True when the file may be used: version 12 reached or already there.
    bool UpdateDB(TDACDatabase* aDB, int32_t aCurrentDBVersion, bool aForceUpdates);
    // UpdateDB as the connection's upgrade handler; this object must outlive the connecting.
    TDBUpdater Updater();

    const std::vector<TDBUpdateStep>& Steps() const { return FSteps; }
    // The description and the script lines of a step by the names of its old controls, "Edit_2_3" and
    // "Memo_2_3"; unknown names raise.
    QString Edit(const QString& aName) const;
    QStringList Memo(const QString& aName) const;

    // The folder holding Updates/ (the program's folder, ending in a delimiter); tests point it elsewhere.
    const QString& ProgramFolder() const { return FProgramFolder; }
    void SetProgramFolder(const QString& aFolder) { FProgramFolder = aFolder; }
    // "%sUpdates/Update_%d_%d.sql" in the program folder.
    QString UpdateScriptPath(int32_t aFrom, int32_t aTo) const;

    // The number of measurement values of every substance, recounted with one grouped count.
    static void UpdateAantalMeetwaarden(TDACDatabase& aDB);

private:
    const TDBUpdateStep& Step(const QString& aName, const char* aPrefix) const;
    QStringList ScriptOf(const TDBUpdateStep& aStep) const;
    // Runs every step from aCurrentDBVersion up to 11 on aDB; the version reached.
    int32_t RunSteps(TDACDatabase& aDB, int32_t aCurrentDBVersion, TDBUpdateLog& aLog) const;
    // Runs the steps on a working copy of aBackup and puts it in the place of aDB's file at version 12.
    int32_t UpgradeCopy(TDACDatabase& aDB, int32_t aCurrentDBVersion, const QString& aBackup,
                        TDBUpdateLog& aLog) const;

    // On a server: only by a user who may change the structure and with no one else attached; each
    // refusal is shown. True when the upgrade may go ahead.
    bool MayUpgradeOnServer(TDACDatabase& aDB, int32_t aCurrentDBVersion) const;
    // The server's backup first, then the steps in place; the backup is put back when they fail.
    bool UpdateOnServer(TDACDatabase& aDB, int32_t aCurrentDBVersion) const;

    QString FApplicationTitle;
    QString FDBPath;
    QString FProgramFolder;
    std::vector<TDBUpdateStep> FSteps;
};
