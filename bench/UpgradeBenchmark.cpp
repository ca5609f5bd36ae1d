/*
 * Times the upgrade of a version-9 database in two parts: the recount of values per substance, as
 * a ratio to a grouped count by isql-fb, and the complete upgrade that runs while connecting. Each
 * part works on a fresh copy, so the demo keeps its old version for later runs. For the complete
 * upgrade, TfrmDBUpdate supplies the updater and a mute log view takes the place of the usual one.
 */
#include "BenchSupport.h"

#include "DBFileViews.h"
#include "Exception.h"
#include "TDACDatabase.h"
#include "TfrmDBUpdate.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// A version-9 demo, made once by the builder and reused by later runs.
QString Version9Demo(int64_t aValues) {
    return BuiltDatabase(QStringLiteral("demo_v9_%1.fdb").arg(aValues),
                         {QStringLiteral("old-version"), QStringLiteral("9")},
                         {QStringLiteral("--values"), QString::number(aValues)});
}

// The parts share one working file name, so a database opened on the previous copy must be
// disconnected before this is called again.
QString FreshCopy(const QString& aOriginal) {
    const QString copy = QDir(BenchDataDir()).filePath(QStringLiteral("upgrade_work.fdb"));
    QFile::remove(copy);
    if (!QFile::copy(aOriginal, copy))
        throw Exception(QStringLiteral("cannot copy ") + aOriginal);
    // QFile::copy takes over the permissions of the original, and the upgrade has to write to the
    // copy.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// ShowModalToClose returns at once, so the upgrade runs through without waiting for a user.
class SilentLog : public IDBUpdateLogView {
public:
    void SetCaption(const QString&) override {}
    void AppendLine(const QString&) override {}
    void ShowModalToClose() override {}
};

void Connect(TDACDatabase& aDB, const QString& aPath, bool aForceUpdates) {
    aDB.Connect(dtDBXFirebirdEmbedded, aPath, aPath, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"),
                aForceUpdates, QString());
}

} // namespace

void RunUpgradeBenchmark() {
    const int64_t values = BenchDemoValues("FREATICA_BENCH_UPGRADE_VALUES");
    const QString demo = Version9Demo(values);
    PrintFigure(QStringLiteral("upgrade_demo_values"), static_cast<double>(values));

    // The recount of step 9 to 10 against the engine's own grouped count of the same file.
    {
        const QString copy = FreshCopy(demo);
        // isql-fb runs to its end before the program attaches to the same copy. A ratio of 2 means
        // that the recount takes twice as long as the grouped count.
        const double isql =
            TimeIsql(copy, QStringLiteral("SELECT STOFID, COUNT(*) FROM MEETWAARDE GROUP BY STOFID;\n"));
        TDACDatabase db;
        Connect(db, copy, false);
        const double recount = TimeSeconds([&] { TfrmDBUpdate::UpdateAantalMeetwaarden(db); });
        db.Disconnect();
        PrintFigure(QStringLiteral("upgrade_recount_vs_groupby_ratio"), recount / isql);
    }
    // The whole upgrade of the version-9 demo, as the connection runs it.
    {
        const QString copy = FreshCopy(demo);
        // The factory is shared by the whole process, so the previous one is kept and put back
        // after the upgrade.
        const TDBUpdateLogViewFactory previous =
            DBFileViews::SetUpdateLogViewFactory([] { return std::make_unique<SilentLog>(); });
        // Declared before db and so destroyed after it, which keeps the updater alive as long as
        // the connection that uses it.
        TfrmDBUpdate update;
        update.SetApplicationTitle(QStringLiteral("Freatica"));
        update.SetDBPath(copy);
        TDACDatabase db;
        db.SetDBUpdater(update.Updater());
        const double seconds = TimeSeconds([&] { Connect(db, copy, true); });
        DBFileViews::SetUpdateLogViewFactory(previous);
        // Checked before printing, so a connection that skipped the upgrade yields no figure.
        if (!db.Connected() || db.DBVersion() != TfrmDBUpdate::RequiredDBVersion)
            throw Exception(QStringLiteral("the version-9 demo was not upgraded"));
        db.Disconnect();
        PrintFigure(QStringLiteral("upgrade_v9_ms"), seconds * 1000.0);
        for (const QString& backup :
             QDir(BenchDataDir()).entryList({QStringLiteral("upgrade_work_Backup_*")}))
            QFile::remove(QDir(BenchDataDir()).filePath(backup));
        QFile::remove(copy);
    }
}
