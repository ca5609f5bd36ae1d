#include "TDatabaseFileHold.h"

#include "AppSettings.h"
#include "Exception.h"
#include "FbApi.h"
#include "Format.h"

#include <QFileInfo>

namespace {

// The engine's words when another process has the file attached: an embedded engine of another
// process ("Database already opened with engine instance, incompatible with current") or a server
// ("I/O error during "lock" operation").
bool IsInUseError(const QString& aMessage) {
    return aMessage.contains(QLatin1String("already opened")) ||
           aMessage.contains(QLatin1String("\"lock\" operation")) ||
           aMessage.contains(QLatin1String("lock time-out"));
}

} // namespace

TDatabaseFileHold::TDatabaseFileHold(const QString& aPath) {
    if (!QFileInfo(aPath).isFile())
        return;
    TFbConnectParams params;
    params.UserName = QStringLiteral("SYSDBA");
    params.Password = AppSettings::ReadString(AppSettings::KeyDbPassword,
                                              QString::fromLatin1(AppSettings::DefaultDbPassword));
    try {
        FAttachment = TFbClient::Load(QString()).Attach(aPath, params);
    } catch (const Exception& e) {
        if (IsInUseError(e.Message()))
            throw Exception(Format("%s is in use by another program", {aPath}));
    }
}

TDatabaseFileHold::~TDatabaseFileHold() {
    if (!FAttachment)
        return;
    try {
        FAttachment->Detach();
    } catch (const Exception&) {
        // The file was replaced or removed under the hold, as intended; the engine lets go all the same.
    }
}

void TDatabaseFileHold::CheckNotInUse(const QString& aPath) {
    TDatabaseFileHold hold(aPath);
}
