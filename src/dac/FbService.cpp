/*
 * Has a Firebird server back up or restore a database through its service manager and collects the
 * server's report. StartBlock packs the action, two file names and options into a parameter block;
 * Run logs in, starts the service with that block, reads the report until an empty line comes and
 * then detaches. Every call opens its own service connection, so only the login data is kept
 * between calls. A failed status check leaves as EFbError before the next stage starts.
 */
#include "FbService.h"

#include <memory>

using namespace Firebird;

namespace {

// A builder ends with dispose, not delete; TXpb sees to this also when a Check raises halfway.
struct TXpbDeleter {
    void operator()(IXpbBuilder* aBuilder) const {
        if (aBuilder)
            aBuilder->dispose();
    }
};
using TXpb = std::unique_ptr<IXpbBuilder, TXpbDeleter>;

QByteArray BufferOf(IXpbBuilder* aBuilder, TFbStatus& aStatus) {
    const unsigned length = aBuilder->getBufferLength(&aStatus);
    const unsigned char* buffer = aBuilder->getBuffer(&aStatus);
    aStatus.Check();
    // The bytes are copied, so the block stays valid after the builder and its buffer are gone.
    return QByteArray(reinterpret_cast<const char*>(buffer), static_cast<int>(length));
}

} // namespace

TFbService::TFbService(const TFbClient& aClient, const QString& aServer, const QString& aUserName,
                       const QString& aPassword, int aConnectTimeout)
    : FClient(aClient), FServer(aServer), FUserName(aUserName), FPassword(aPassword),
      FConnectTimeout(aConnectTimeout) {}

QByteArray TFbService::StartBlock(unsigned char aAction, const QString& aFirst, unsigned char aFirstTag,
                                  const QString& aSecond, unsigned char aSecondTag, int aOptions) const {
    TFbStatus status(FClient);
    TXpb spb(FClient.Util()->getXpbBuilder(&status, IXpbBuilder::SPB_START, nullptr, 0));
    status.Check();
    // The action has to stand first, as the server reads the entries after it as that action's
    // arguments.
    spb->insertTag(&status, aAction);
    spb->insertString(&status, aFirstTag, aFirst.toUtf8().constData());
    spb->insertString(&status, aSecondTag, aSecond.toUtf8().constData());
    if (aOptions != 0)
        spb->insertInt(&status, isc_spb_options, aOptions);
    status.Check();
    return BufferOf(spb.get(), status);
}

QStringList TFbService::Backup(const QString& aDatabase, const QString& aBackupFile) const {
    return Run(
        StartBlock(isc_action_svc_backup, aDatabase, isc_spb_dbname, aBackupFile, isc_spb_bkp_file, 0));
}

QStringList TFbService::RestoreReplacing(const QString& aBackupFile, const QString& aDatabase) const {
    return Run(StartBlock(isc_action_svc_restore, aBackupFile, isc_spb_bkp_file, aDatabase, isc_spb_dbname,
                          isc_spb_res_replace));
}

QStringList TFbService::Run(const QByteArray& aStartBlock) const {
    TFbStatus status(FClient);
    TXpb attach(FClient.Util()->getXpbBuilder(&status, IXpbBuilder::SPB_ATTACH, nullptr, 0));
    status.Check();
    attach->insertString(&status, isc_spb_user_name, FUserName.toUtf8().constData());
    attach->insertString(&status, isc_spb_password, FPassword.toUtf8().constData());
    if (FConnectTimeout > 0)
        attach->insertInt(&status, isc_spb_connect_timeout, FConnectTimeout);
    status.Check();
    const QByteArray attachBlock = BufferOf(attach.get(), status);
    const QByteArray name = (FServer + QStringLiteral(":service_mgr")).toUtf8();
    TFbRef<IService> service(FClient.Provider()->attachServiceManager(
        &status, name.constData(), static_cast<unsigned>(attachBlock.size()),
        reinterpret_cast<const unsigned char*>(attachBlock.constData())));
    status.Check();
    service->start(&status, static_cast<unsigned>(aStartBlock.size()),
                   reinterpret_cast<const unsigned char*>(aStartBlock.constData()));
    status.Check();

    // One line per call until the server sends an empty one: the service has then finished, and a
    // failure of the backup or restore itself comes back in the status of that last call.
    QStringList lines;
    const unsigned char items[] = {isc_info_svc_line};
    unsigned char buffer[16384];
    for (bool done = false; !done;) {
        service->query(&status, 0, nullptr, sizeof(items), items, sizeof(buffer), buffer);
        status.Check();
        const unsigned char* p = buffer;
        const unsigned char* end = buffer + sizeof(buffer);
        while (p < end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_info_svc_line) {
                // The length comes in two bytes, low byte first: 0x2C and 0x01 give 44 + 256 = 300
                // bytes of text.
                const int length = p[0] | (p[1] << 8);
                p += 2;
                if (length == 0)
                    done = true;
                else
                    lines.append(QString::fromUtf8(reinterpret_cast<const char*>(p), length));
                p += length;
            } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                // This leaves only the inner loop; done is still false, so the service is asked
                // again.
                break;
            } else {
                done = true;
                break;
            }
        }
        if (p < end && *p == isc_info_end && lines.isEmpty() && p == buffer)
            done = true;
    }
    // A successful detach gives the reference back itself, so Take keeps TFbRef from releasing it
    // a second time. After a failed one TFbRef still releases it, and the report is returned all
    // the same.
    service->detach(&status);
    if (!status.Failed())
        service.Take();
    return lines;
}
