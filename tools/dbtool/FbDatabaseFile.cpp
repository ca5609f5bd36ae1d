/*
 * Opens or creates a Firebird database through the client's object interface and returns the
 * attachment as an owned object. The connection settings are gathered in a parameter block, and
 * one status object collects errors through all the steps.
 */
#include "FbDatabaseFile.h"

#include "TTerminationSignals.h"

#include <QFile>

using namespace Firebird;

std::unique_ptr<TFbAttachment> FbOpenWithForcedWrites(const TFbClient& aClient, const QString& aPath,
                                                      bool aCreate, bool aForcedWrites) {
    TFbStatus status(aClient);
    IXpbBuilder* dpb = aClient.Util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    status.Check();
    IProvider* provider = aClient.Master()->getDispatcher();
    IAttachment* attachment = nullptr;
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_password, "masterkey");
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    dpb->insertInt(&status, isc_dpb_force_write, aForcedWrites ? 1 : 0);
    // Page size and default character set are fixed when a database is made, so they are sent only
    // then.
    if (aCreate) {
        dpb->insertInt(&status, isc_dpb_page_size, 16384);
        dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
    }
    if (!status.Failed()) {
        // Held in a local variable so that the bytes behind constData stay alive during the call.
        const QByteArray path = QFile::encodeName(aPath);
        const unsigned length = dpb->getBufferLength(&status);
        const unsigned char* buffer = dpb->getBuffer(&status);
        if (!status.Failed()) {
            attachment = aCreate ? provider->createDatabase(&status, path.constData(), length, buffer)
                                 : provider->attachDatabase(&status, path.constData(), length, buffer);
        }
    }
    // Builder and provider are let go before the status is checked below, so that an error raised
    // there leaves neither behind.
    dpb->dispose();
    provider->release();
    // The engine installs its own signal handlers when it is first loaded, at the first attachment.
    TTerminationSignals::Restore();
    status.Check();
    return std::make_unique<TFbAttachment>(aClient, attachment);
}
