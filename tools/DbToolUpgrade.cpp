#include "DbToolUpgrade.h"

#include "AppSettings.h"
#include "PlatformServices.h"
#include "TDACDatabase.h"
#include "TfrmDBUpdate.h"

#include <cstdio>

namespace {

// Message boxes of a command-line run: written out and answered with the affirmative button.
class TConsolePlatformServices : public PlatformServices {
public:
    TModalResult MessageDlg(const QString& aText, TMsgDlgType, TMsgDlgButtons aButtons,
                            const QString&) override {
        QString text = aText;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
        // OK is tested before Yes, so a box offering both is answered with OK; a box with neither
        // gets mrNone.
        if (aButtons & mbOK)
            return TModalResult::mrOk;
        if (aButtons & mbYes)
            return TModalResult::mrYes;
        return TModalResult::mrNone;
    }
    QString OpenFileDialog(const QString&, const QString&, const QString&) override { return QString(); }
    QString SaveFileDialog(const QString&, const QString&, const QString&, const QString&, bool) override {
        return QString();
    }
    bool OpenDocument(const QString&) override { return false; }
    void ProcessEvents() override {}
    void PushBusyCursor() override {}
    void PopBusyCursor() override {}
};

} // namespace

bool UpgradeDatabaseFile(const QString& aPath) {
    std::unique_ptr<PlatformServices> previous =
        PlatformServices::Install(std::make_unique<TConsolePlatformServices>());
    bool upgraded = false;
    try {
        TfrmDBUpdate update;
        update.SetApplicationTitle(QStringLiteral("Freatica"));
        update.SetDBPath(aPath);
        // Declared after update, so it is destroyed first and the updater it was given outlives
        // it.
        TDACDatabase db;
        db.SetServerBoolTrue(QStringLiteral("Y"));
        db.SetServerBoolFalse(QStringLiteral("N"));
        db.SetDBUpdater(update.Updater());
        db.Connect(dtDBXFirebirdEmbedded, aPath, aPath, QStringLiteral("sysdba"),
                   QString::fromLatin1(AppSettings::DefaultDbPassword), true, QString());
        // A connection alone does not count as success: the version read back must equal the
        // required one.
        upgraded = db.Connected() && db.DBVersion() == TfrmDBUpdate::RequiredDBVersion;
        db.Disconnect();
    } catch (...) {
        PlatformServices::Install(std::move(previous));
        throw;
    }
    PlatformServices::Install(std::move(previous));
    return upgraded;
}
