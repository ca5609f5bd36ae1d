/*
 * Brings a database from its present version to the required one by running a table of SQL steps,
 * one version at a time. UpdateDB decides whether an upgrade is needed and allowed, asks the user,
 * and picks a route: a working copy when there is a backup file to copy, or the database itself on
 * a server or when no backup name comes back. In each route RunSteps walks the table, and the
 * version read back from the database decides whether the upgrade succeeded. The title and path
 * held by the object only fill in messages, so they should be set before UpdateDB is called.
 */
#include "TfrmDBUpdate.h"

#include "DBFileViews.h"
#include "Exception.h"
#include "FileModes.h"
#include "FileUtils.h"
#include "Format.h"
#include "PathToRunningProgram.h"
#include "PlatformServices.h"
#include "TDBUpdateLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

const char* const CN = TfrmDBUpdate::ClassName;

// Builds the table that RunSteps walks once from front to back. Entries must therefore stay in
// ascending order, with each To equal to the From of the next entry; a gap would end the chain at
// the version before it. A statement may be spread over several lines and ends at a marker line:
// changes of structure end with <EXECUTE>, changes of data with <COMMIT>.
std::vector<TDBUpdateStep> UpgradeSteps() {
    // The order inside step 10 to 11 matters. The foreign keys of ANALYSE and
    // MONSTERXMONSTERPARAMETER go first, because a key they refer to cannot be dropped under them.
    // MONSTERNR is then rebuilt through XTMP, and the POSITION lines put the columns back in
    // order, since an added column comes last. MONSTERID must have its unique constraint before
    // the two foreign keys can refer to it again. Step 5 to 6 has no lines here because ScriptOf
    // reads them from a file.
    return {
        {2,
         3,
         QStringLiteral("Add qualitycode column to table MONSTER"),
         {QStringLiteral("ALTER TABLE MONSTER ADD KWALITEITSCODE Integer"), QStringLiteral("<EXECUTE>"),
          QStringLiteral("UPDATE MONSTER SET KWALITEITSCODE=0"), QStringLiteral("<COMMIT>")}},
        {3,
         4,
         QStringLiteral("Add table BUIS_META"),
         {QStringLiteral("CREATE TABLE BUIS_META"),
          QStringLiteral("("),
          QStringLiteral("  BUISID Bigint NOT NULL,"),
          QStringLiteral("  PAST_PERC Double precision,"),
          QStringLiteral("  MAIZ_PERC Double precision,"),
          QStringLiteral("  ACRO_PERC Double precision,"),
          QStringLiteral("  GRHO_PERC Double precision,"),
          QStringLiteral("  ORCH_PERC Double precision,"),
          QStringLiteral("  FBLB_PERC Double precision,"),
          QStringLiteral("  URBA_PERC Double precision,"),
          QStringLiteral("  NATU_PERC Double precision,"),
          QStringLiteral("  SWAT_PERC Double precision,"),
          QStringLiteral("  GWTT_P05_YR Double precision,"),
          QStringLiteral("  GWTT_P50_YR Double precision,"),
          QStringLiteral("  GWTT_P95_YR Double precision,"),
          QStringLiteral("  CONSTRAINT BUIS_META_PK PRIMARY KEY (BUISID)"),
          QStringLiteral(")"),
          QStringLiteral("<EXECUTE>"),
          QStringLiteral("ALTER TABLE BUIS_META ADD CONSTRAINT BUIS_META_FK01"),
          QStringLiteral(
              "  FOREIGN KEY (BUISID) REFERENCES BUIS (BUISID) ON UPDATE CASCADE ON DELETE CASCADE"),
          QStringLiteral("<EXECUTE>")}},
        {4,
         5,
         QStringLiteral("Swap substance id's for metabolite relations"),
         {QStringLiteral("UPDATE STOFRELATIE SET STOFIDIN=STOFIDOUT, STOFIDOUT=STOFIDIN WHERE "),
          QStringLiteral("STOFRELATIETYPECODE='M'"), QStringLiteral("<COMMIT>")}},
        {5, 6, QStringLiteral("Correct dates of substances"), {}, true},
        {6,
         7,
         QStringLiteral("Correct names of some substances"),
         {QStringLiteral("UPDATE STOF SET NAAMNL='ethyl-N-acetyl-N-butyl-beta-alaninaat' WHERE STOFID=328"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET NAAMUK='alpha-naphthaleneacetic acid' WHERE STOFID=22"),
          QStringLiteral("<COMMIT>")}},
        {7,
         8,
         QStringLiteral("Small corrections for final release"),
         {QStringLiteral("UPDATE PUTXMEETNET SET MEETNETID=13 WHERE PUTID=445 AND MEETNETID=26"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK=OMSCHRIJVINGNL WHERE PRODUCTGROEPCODE IN "),
          QStringLiteral("('F', 'H', 'I')"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral(
              "UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Soil desinfection' WHERE PRODUCTGROEPCODE ='G'"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Other' WHERE PRODUCTGROEPCODE ='O'"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET NAAMUK='beta-endosulfan' WHERE STOFID=116"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET OPMERKINGNL='' WHERE STOFID=167"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET OPMERKINGNL='zie ook benalaxyl' WHERE STOFID=112"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET OPMERKINGNL='zie ook benalaxyl-M' WHERE STOFID=111"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET OPMERKINGNL='zie ook carfentrazone' WHERE STOFID=170"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET OPMERKINGUK='see also fenchlorazole' WHERE STOFID=342"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE STOF SET OPMERKINGUK='see also glufosinate' WHERE STOFID=420"),
          QStringLiteral("<COMMIT>")}},
        {8,
         9,
         QStringLiteral("Small corrections for final release"),
         {QStringLiteral("UPDATE SYSDBINFO SET DBVERSIONDATA=DBVERSIONDATA*100"), QStringLiteral("<COMMIT>"),
          QStringLiteral("UPDATE SYSDBINFO SET DBVERSIONDATA=DBVERSIONDATA + 2"),
          QStringLiteral("<COMMIT>")}},
        {9,
         10,
         QStringLiteral("Corrections for 3 substances and number of measurements"),
         {QStringLiteral("update stof set PRODUCTGROEPCODE=null, TOELATINGBEGINDATUM2='30.12.1980', "),
          QStringLiteral(
              "TOELATINGEINDDATUM2='13.04.2008', TOELATINGGEWASBESCHERMING='Y', TOELATINGBIOCIDE='Y' "),
          QStringLiteral("where stofid=563"), QStringLiteral("<COMMIT>"),
          QStringLiteral("insert into STOFRELATIE values(102,563,258,'M')"), QStringLiteral("<COMMIT>"),
          QStringLiteral("insert into STOFRELATIE values(103,563,738,'M')"), QStringLiteral("<COMMIT>"),
          QStringLiteral("update systables set highestid=103 where tablename='STOFRELATIE'"),
          QStringLiteral("<COMMIT>"),
          QStringLiteral("update stof set TOELATINGEINDDATUM2='01.09.1994' where stofid=258"),
          QStringLiteral("<COMMIT>")}},
        {10,
         11,
         QStringLiteral("Add unique key to MONSTER table"),
         {QStringLiteral("ALTER TABLE ANALYSE DROP CONSTRAINT ANALYSE_FK02"), QStringLiteral("<EXECUTE>"),
          QStringLiteral("ALTER TABLE MONSTERXMONSTERPARAMETER DROP CONSTRAINT "),
          QStringLiteral("MONSTERXMONSTERPARAMETER_FK02"), QStringLiteral("<EXECUTE>"),
          QStringLiteral("ALTER TABLE MONSTER DROP CONSTRAINT PK_MONSTER_1"), QStringLiteral("<EXECUTE>"),
          // A NOT NULL column on a table with rows needs a value for them; the default goes again below.
          QStringLiteral("ALTER TABLE MONSTER ADD XTMP VARCHAR(50) DEFAULT '' NOT NULL"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("UPDATE MONSTER SET XTMP=MONSTERNR"),
          QStringLiteral("<COMMIT>"), QStringLiteral("ALTER TABLE MONSTER ALTER XTMP DROP DEFAULT"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER DROP MONSTERNR"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER XTMP TO MONSTERNR"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER MONSTERID POSITION 1"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER MONSTERNR POSITION 2"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER BUISID POSITION 3"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER MEETRONDEID POSITION 4"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER MONSTERDATUM POSITION 5"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER MONSTERJAAR POSITION 6"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTER ALTER KWALITEITSCODE POSITION 7"),
          QStringLiteral("<EXECUTE>"),
          QStringLiteral("ALTER TABLE MONSTER ADD CONSTRAINT MONSTER_PK PRIMARY KEY (MONSTERNR, BUISID)"),
          QStringLiteral("<EXECUTE>"),
          QStringLiteral("ALTER TABLE MONSTER ADD CONSTRAINT MONSTER_UK01 UNIQUE (MONSTERID)"),
          QStringLiteral("<EXECUTE>"),
          QStringLiteral(
              "ALTER TABLE ANALYSE ADD CONSTRAINT ANALYSE_FK02 FOREIGN KEY (MONSTERID) REFERENCES "),
          QStringLiteral("MONSTER (MONSTERID) ON UPDATE CASCADE ON DELETE CASCADE"),
          QStringLiteral("<EXECUTE>"), QStringLiteral("ALTER TABLE MONSTERXMONSTERPARAMETER ADD CONSTRAINT "),
          QStringLiteral("MONSTERXMONSTERPARAMETER_FK02 FOREIGN KEY (MONSTERID) REFERENCES MONSTER "),
          QStringLiteral("(MONSTERID) ON UPDATE CASCADE ON DELETE CASCADE"), QStringLiteral("<EXECUTE>")}},
        {11,
         12,
         QStringLiteral("Change of \"Meetnet name\""),
         {QStringLiteral("UPDATE MEETNET SET NAAM='Bronnenmeetnet (Zuid-Limburg)' WHERE MEETNETID=3"),
          QStringLiteral("<COMMIT>")}},
    };
}

// The kind to open a working copy with: the copy is never locked by the file lock.
TDACServerDBType UnlockedType(TDACServerDBType aType) {
    // The two lock file kinds become the plain kind of the same family, DBX to DBX and FD to FD.
    // Any other kind comes back as it was given.
    switch (aType) {
    case dtDBXFirebirdEmbeddedLckFile:
        return dtDBXFirebirdEmbedded;
    case dtFDFirebirdEmbeddedLckFile:
        return dtFDFirebirdEmbedded;
    default:
        return aType;
    }
}

// Moves aSource over aTarget. The standard rename replaces an existing target, which QFile::rename
// refuses to do. Both names must lie on the same file system, which holds because WorkingCopyPath
// stays in the folder of the database.
void ReplaceFile(const QString& aSource, const QString& aTarget) {
    // The error code form does not throw, so a failure can be reported as an Exception that names
    // both files.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(aSource).toStdString(),
                            QFile::encodeName(aTarget).toStdString(), error);
    if (error)
        throw Exception(Format("Renaming \"%s\" to \"%s\" failed: %s",
                               {aSource, aTarget, QString::fromLocal8Bit(error.message().c_str())}));
}

// Where the steps run: one fixed name beside the file, so an interrupted upgrade leaves at most one
// stale copy, which the next upgrade replaces.
QString WorkingCopyPath(const QString& aDBPath) {
    // For "/data/my.base.fdb" this gives "/data/.my.base_Upgrade.fdb", as only the last suffix is
    // split off. A name without a suffix, "/data/base", becomes "/data/.base_Upgrade.fdb".
    const QFileInfo info(aDBPath);
    return info.absoluteDir().filePath(QStringLiteral(".") + info.completeBaseName() +
                                       QStringLiteral("_Upgrade.") +
                                       (info.suffix().isEmpty() ? QStringLiteral("fdb") : info.suffix()));
}

} // namespace

// The step table is built once for each object and not changed afterwards, so the references that
// Step returns stay valid as long as the object lives.
TfrmDBUpdate::TfrmDBUpdate() : FProgramFolder(PathToRunningProgram()), FSteps(UpgradeSteps()) {}

// The handler captures the object itself, not a copy of its settings. A title or path set after
// this call is still the one used when the upgrade runs.
TDBUpdater TfrmDBUpdate::Updater() {
    return [this](TDACDatabase& aDB, int32_t aCurrentDBVersion, bool aForceUpdates) {
        return UpdateDB(&aDB, aCurrentDBVersion, aForceUpdates);
    };
}

// Finds a step by building the name of each entry and comparing, so nothing is parsed: with prefix
// "Edit" the entry 2 to 3 answers only to "Edit_2_3", in exactly that case. The prefix is also the
// method name shown in the error message.
const TDBUpdateStep& TfrmDBUpdate::Step(const QString& aName, const char* aPrefix) const {
    for (const TDBUpdateStep& step : FSteps)
        if (aName == Format("%s_%d_%d", {aPrefix, step.From, step.To}))
            return step;
    throw Exception(Format("%s.%s : Unknown step \"%s\"", {CN, aPrefix, aName}));
}

QString TfrmDBUpdate::Edit(const QString& aName) const {
    return Step(aName, "Edit").Description;
}

// Gives the lines held in the table and never reads a script file.
QStringList TfrmDBUpdate::Memo(const QString& aName) const {
    const TDBUpdateStep& step = Step(aName, "Memo");
    // The Lines of a step with a script file are empty. Returning them would look like a step with
    // nothing to do, so asking for them raises instead.
    if (step.ScriptFromFile)
        throw Exception(Format("%s.%s : Step \"%s\" has no memo", {CN, "Memo", aName}));
    return step.Lines;
}

QString TfrmDBUpdate::UpdateScriptPath(int32_t aFrom, int32_t aTo) const {
    // No separator is put after the folder, so FProgramFolder must end in one: "/opt/app/" with 5
    // and 6 gives "/opt/app/Updates/Update_5_6.sql".
    return Format("%sUpdates/Update_%d_%d.sql", {FProgramFolder, aFrom, aTo});
}

// RunSteps calls this while preparing the call that runs the step, so a script that cannot be read
// raises before that step has changed the database.
QStringList TfrmDBUpdate::ScriptOf(const TDBUpdateStep& aStep) const {
    if (!aStep.ScriptFromFile)
        return aStep.Lines;
    const QString path = UpdateScriptPath(aStep.From, aStep.To);
    QFile file(path);
    // The test for a plain file is repeated in the message to choose between "File not found" and
    // the system's own text for a file that exists but does not open.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(
            Format("Cannot access file \"%s\" from %s.%s. (SystemMsg=\"%s\")",
                   {path, CN, "UpdateDB",
                    QFileInfo(path).isFile() ? file.errorString() : QStringLiteral("File not found")}));
    QTextStream in(&file);
    // The encoding is stated so that accented letters in a script do not depend on the locale of
    // the machine.
    in.setEncoding(QStringConverter::Utf8);
    QStringList lines;
    QString line;
    // Line ends are stripped and blank lines are kept as empty strings. An empty file gives an
    // empty list.
    while (in.readLineInto(&line))
        lines.append(line);
    return lines;
}

// Reads all counts into memory first, then writes them, all in one transaction, so other
// connections see either the old counts or the complete new ones. A substance with 120 values
// gives one pair and one UPDATE that sets 120.
void TfrmDBUpdate::UpdateAantalMeetwaarden(TDACDatabase& aDB) {
    std::vector<std::pair<int64_t, int64_t>> counts;
    aDB.StartTransaction();
    try {
        std::unique_ptr<TDACQuery> query =
            aDB.OpenQuery(QStringLiteral("SELECT STOFID, COUNT(*) FROM MEETWAARDE WHERE STOFID IS NOT NULL "
                                         "GROUP BY STOFID"));
        for (; !query->Eof(); query->Next())
            counts.emplace_back(query->AsLargeInt(0), query->AsLargeInt(1));
        // The counts are in memory by now, so the cursor is closed before the same connection
        // starts updating.
        query->Close();
        // The grouped query returns no row for a substance without values. Setting every count to
        // 0 first is what gives those substances their correct count.
        aDB.ExecuteDirect(QStringLiteral("UPDATE STOF SET AANTALMEETWAARDEN=0"));
        for (const auto& [stofID, count] : counts)
            aDB.ExecuteDirect(
                Format("UPDATE STOF SET AANTALMEETWAARDEN=%d WHERE STOFID=%d", {count, stofID}));
        aDB.Commit();
    } catch (...) {
        // Brings the old counts back, including those already set to 0, and then lets the caller
        // see the original failure.
        aDB.Rollback();
        throw;
    }
}

// One pass is enough because the table is ascending and current moves along with it: from version
// 9 the entries 2 to 8 are skipped and 9, 10 and 11 run. A version that no entry starts from is
// returned unchanged, without an error, so callers must check the result.
int32_t TfrmDBUpdate::RunSteps(TDACDatabase& aDB, int32_t aCurrentDBVersion, TDBUpdateLog& aLog) const {
    int32_t current = aCurrentDBVersion;
    for (const TDBUpdateStep& step : FSteps) {
        // The second test ends the work at the required version even if the table should hold
        // steps beyond it.
        if (current != step.From || current >= RequiredDBVersion)
            continue;
        // Each step is logged twice, with false before it starts and with true once it is done. A
        // step that fails therefore leaves only its first line.
        aLog.AddLine(step.To, current, step.Description, false);
        int32_t reached;
        {
            // The busy cursor lasts to the end of this block, also when a step throws, and is gone
            // before the result is checked.
            TBusyCursorGuard busy;
            reached = aDB.SingleVersionUpdate(ScriptOf(step), true);
            // The script of step 9 to 10 does not touch the number of measurements named in its
            // description; the recount here does that part, in a transaction of its own after the
            // script.
            if (step.From == 9)
                UpdateAantalMeetwaarden(aDB);
        }
        // Later steps rely on the structure this one should have left, so a different version
        // stops the run here.
        Assert(reached == step.To, Format("%s.%s : Step %d to %d ended at version %d",
                                          {CN, "UpdateDB", step.From, step.To, reached}));
        aLog.AddLine(step.To, reached, step.Description, true);
        current = reached;
    }
    return current;
}

// Leaves the live file alone until the copy is complete, then swaps the two. The result is the
// version seen through aDB afterwards, so it tells what the caller's connection really has, not
// what the copy reached.
int32_t TfrmDBUpdate::UpgradeCopy(TDACDatabase& aDB, int32_t aCurrentDBVersion, const QString& aBackup,
                                  TDBUpdateLog& aLog) const {
    const QString target = aDB.DBPath();
    const QString copy = WorkingCopyPath(target);
    const auto removeCopy = [&] { QFile::remove(copy); };
    // Read before the swap, because a renamed file keeps its own mode and owner and would
    // otherwise bring those of the copy.
    const TFileModeAndOwner original = FileModeAndOwner(target);
    try {
        // Copied from the backup, which is a finished file, and not from the live file that aDB
        // has open. Being inside the try, a copy that stops halfway is removed as well.
        FileCopy(aBackup, copy);
        int32_t reached;
        {
            // A second connection with the user, password and true and false texts of the
            // original. It lives in a block of its own so that it is gone before the file is
            // moved.
            TDACDatabase work;
            work.SetServerBoolTrue(aDB.ServerBoolTrue());
            work.SetServerBoolFalse(aDB.ServerBoolFalse());
            work.Connect(UnlockedType(aDB.DBType()), copy, copy, aDB.UserName(), aDB.Password(), false,
                         aDB.Clientdir());
            RunSteps(work, aCurrentDBVersion, aLog);
            reached = work.DBVersion();
            work.Disconnect();
        }
        // Set after the engine let go of the copy: it gives the files it opens a mode of its own.
        GiveModeAndOwner(copy, original);
        // A copy that stopped at a lower version is thrown away, and the returned version is then
        // still the old one. The swap runs inside ReleaseFileDuring because aDB itself is
        // connected to the target.
        if (reached == RequiredDBVersion)
            aDB.ReleaseFileDuring([&] { ReplaceFile(copy, target); });
    } catch (...) {
        removeCopy();
        throw;
    }
    // After a successful swap nothing is left under this name and the call does nothing; otherwise
    // it clears away the unfinished copy.
    removeCopy();
    return aDB.DBVersion();
}

// Tests what needs no question first: equal versions return without a dialog, a version that is
// too high is refused, and a server is checked for rights and other users. Only then is the user
// asked, so no one agrees to an upgrade that is refused straight after.
bool TfrmDBUpdate::UpdateDB(TDACDatabase* aDB, int32_t aCurrentDBVersion, bool aForceUpdates) {
    Assert(aDB != nullptr, Format("%s.%s : internal error, no TDACDatabase", {CN, "UpdateDB"}));
    PlatformServices& platform = PlatformServices::Get();
    if (aCurrentDBVersion == RequiredDBVersion)
        return true;
    if (aCurrentDBVersion > RequiredDBVersion) {
        platform.MessageDlg(
            Format("The %s database (%s) with version %d is too high for this application, try "
                   "to use a newer version of this application and try again.",
                   {FApplicationTitle, FDBPath, aCurrentDBVersion}),
            TMsgDlgType::mtError, mbOK);
        return false;
    }
    if (aDB->IsFirebirdServer() && !MayUpgradeOnServer(*aDB, aCurrentDBVersion))
        return false;
    const QString needsUpdating = Format("The %s database (%s) with version %d needs updating to version %d.",
                                         {FApplicationTitle, FDBPath, aCurrentDBVersion, RequiredDBVersion});
    // A forced upgrade is announced with an OK button only. Otherwise any answer but OK leaves the
    // database as it is and returns false.
    if (aForceUpdates) {
        platform.MessageDlg(needsUpdating, TMsgDlgType::mtInformation, mbOK);
    } else if (platform.MessageDlg(needsUpdating +
                                       QStringLiteral("\r\n\r\nDo you want to continue updating this "
                                                      "database ?"),
                                   TMsgDlgType::mtConfirmation, mbOK | mbCancel) != TModalResult::mrOk) {
        return false;
    }

    if (aDB->IsFirebirdServer())
        return UpdateOnServer(*aDB, aCurrentDBVersion);

    TDBUpdateLog log(DBFileViews::CreateUpdateLogView());
    log.SetApplicationTitle(FApplicationTitle);
    // An empty name means that there is no backup file, and it selects the route in place below.
    const QString backup = aDB->CreateDBBackupFile(aCurrentDBVersion);
    // The backup gets the mode and owner of the database, so the same users can reach it as could
    // reach the original.
    if (!backup.isEmpty())
        GiveModeAndOwner(backup, FileModeAndOwner(aDB->DBPath()));
    if (!backup.isEmpty())
        log.AddText(Format("Created backup file \"%s\"", {backup}));
    int32_t reached = aCurrentDBVersion;
    // Below version 2 no step applies: nothing is run, the version is read back and the log ends
    // with the error text. In the branch without a backup the comma expression drops the result of
    // RunSteps and reads the version from the database.
    if (aCurrentDBVersion >= FirstUpgradableDBVersion) {
        // Without a file to copy (server kinds) the steps can only run in place.
        reached = backup.isEmpty() ? (RunSteps(*aDB, aCurrentDBVersion, log), aDB->DBVersion())
                                   : UpgradeCopy(*aDB, aCurrentDBVersion, backup, log);
    } else {
        reached = aDB->DBVersion();
    }
    bool result = false;
    if (reached == RequiredDBVersion) {
        log.AddText(QStringLiteral("The database upgrade is complete"));
        result = true;
    } else {
        log.AddText(QStringLiteral("INTERNAL ERROR: the database upgrade is not complete"));
    }
    // Waits until the user closes the log, so the outcome can be read before the caller goes on.
    log.ShowModalToClose();
    return result;
}

// Rights are checked before other connections, so a user who may not upgrade at all is not sent to
// ask colleagues to leave. It is called twice, before the question and again just before the
// backup.
bool TfrmDBUpdate::MayUpgradeOnServer(TDACDatabase& aDB, int32_t aCurrentDBVersion) const {
    PlatformServices& platform = PlatformServices::Get();
    const QString right = aDB.MissingChangeRight();
    if (!right.isEmpty()) {
        platform.MessageDlg(Format("The %s database (%s) with version %d needs updating to version %d, which "
                                   "cannot be done by this user.\r\r%s",
                                   {FApplicationTitle, FDBPath, aCurrentDBVersion, RequiredDBVersion, right}),
                            TMsgDlgType::mtError, mbOK);
        return false;
    }
    const int32_t others = aDB.OtherAttachmentCount();
    if (others > 0) {
        platform.MessageDlg(
            Format("The %s database (%s) with version %d needs updating to version %d, which can only be "
                   "done while no one else is connected to it. %d other connection(s) to the server database "
                   "are open now: ask those users to close the program, then try again.",
                   {FApplicationTitle, FDBPath, aCurrentDBVersion, RequiredDBVersion, others}),
            TMsgDlgType::mtError, mbOK);
        return false;
    }
    return true;
}

bool TfrmDBUpdate::UpdateOnServer(TDACDatabase& aDB, int32_t aCurrentDBVersion) const {
    TDBUpdateLog log(DBFileViews::CreateUpdateLogView());
    log.SetApplicationTitle(FApplicationTitle);
    // Someone may have connected while the question was open.
    if (!MayUpgradeOnServer(aDB, aCurrentDBVersion))
        return false;
    // Made outside the try: if the backup fails, no step has run and there is nothing to put back.
    const QString backup = aDB.CreateDBBackupFile(aCurrentDBVersion);
    log.AddText(Format("Created backup file \"%s\" on the server", {backup}));
    int32_t reached = aCurrentDBVersion;
    // The steps run in place; a step that fails puts the server's backup back, so the database is
    // never left half upgraded.
    try {
        if (aCurrentDBVersion >= FirstUpgradableDBVersion)
            reached = RunSteps(aDB, aCurrentDBVersion, log);
        // The version in the database replaces the count kept by RunSteps. A wrong version throws
        // into the handler below, so an incomplete run is undone just like a failed statement;
        // this is also where a version below 2 ends.
        reached = aDB.DBVersion();
        if (reached != RequiredDBVersion)
            throw Exception(Format("%s.%s : The upgrade ended at version %d", {CN, "UpdateDB", reached}));
    } catch (...) {
        // The restore comes before the log lines that report it. If the restore itself throws,
        // that failure goes to the caller and the log does not claim that the database was put
        // back.
        aDB.RestoreServerBackup(backup);
        log.AddText(Format("The database was put back from the backup file \"%s\"", {backup}));
        log.AddText(QStringLiteral("INTERNAL ERROR: the database upgrade is not complete"));
        log.ShowModalToClose();
        throw;
    }
    log.AddText(QStringLiteral("The database upgrade is complete"));
    log.ShowModalToClose();
    return true;
}
