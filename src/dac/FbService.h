#pragma once

#include "FbApi.h"

#include <QString>
#include <QStringList>

// The service manager of a Firebird server: the server's own backup and restore of a database file
// that lies on the server. Both wait until the server has finished and raise EFbError with the
// server's text when it fails.
class TFbService {
public:
    // aServer is "host" or "host/port"; the credentials are those of a user allowed to back up the
    // database (its owner or SYSDBA).
    TFbService(const TFbClient& aClient, const QString& aServer, const QString& aUserName,
               const QString& aPassword, int aConnectTimeout);

    // Writes a backup of aDatabase (a path or alias on the server) to aBackupFile (a path on the server);
    // the server's report lines.
    QStringList Backup(const QString& aDatabase, const QString& aBackupFile) const;
    // Puts the database in aBackupFile back in the place of aDatabase, which no one may be attached to.
    QStringList RestoreReplacing(const QString& aBackupFile, const QString& aDatabase) const;

private:
    QStringList Run(const QByteArray& aStartBlock) const;
    QByteArray StartBlock(unsigned char aAction, const QString& aFirst, unsigned char aFirstTag,
                          const QString& aSecond, unsigned char aSecondTag, int aOptions) const;

    const TFbClient& FClient;
    QString FServer;
    QString FUserName;
    QString FPassword;
    int FConnectTimeout;
};
