/*
 * Creates, opens and checks Firebird files by three routes: the client API, TDACDatabase and the
 * separate isql-fb program, all with the same test credentials. CreateDatabase detaches before it
 * returns the path, so its own attachment is gone when another route opens the file.
 */
#include "DbTestSupport.h"

#include "Exception.h"
#include "FbApi.h"

#include <QProcess>

QString DbTempDirTest::CreateDatabase(const QString& aName, const QStringList& aStatements) {
    const QString path = Path(aName);
    TFbConnectParams params;
    params.UserName = QString::fromLatin1(TestDbUser);
    params.Password = QString::fromLatin1(TestDbPassword);
    std::unique_ptr<TFbAttachment> db = TFbClient::Load(QString()).CreateDatabase(path, params);
    // Firebird makes a new table usable only after its commit, so a CREATE TABLE must be committed
    // before a later INSERT can refer to it.
    for (const QString& statement : aStatements) {
        std::shared_ptr<TFbTransaction> transaction = db->StartTransaction();
        db->ExecuteImmediate(*transaction, statement);
        transaction->Commit();
    }
    db->Detach();
    return path;
}

std::unique_ptr<TDACDatabase> DbTempDirTest::ConnectDatabase(const QString& aPath, TDACServerDBType aType) {
    auto db = std::make_unique<TDACDatabase>();
    db->Connect(aType, QString(), aPath, QString::fromLatin1(TestDbUser), QString::fromLatin1(TestDbPassword),
                false, QString());
    db->SetServerBoolTrue(QStringLiteral("Y"));
    db->SetServerBoolFalse(QStringLiteral("N"));
    return db;
}

QString RunIsql(const QString& aPath, const QString& aScript) {
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QString::fromLatin1(TestDbUser),
                QStringLiteral("-password"), QString::fromLatin1(TestDbPassword), aPath});
    if (!isql.waitForStarted())
        throw Exception(QStringLiteral("isql-fb could not be started"));
    isql.write(aScript.toUtf8());
    // The end of input makes isql stop, so a script needs no QUIT.
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    const QString errors = QString::fromUtf8(isql.readAllStandardError());
    // Text on standard error counts as a failure even when the exit code is 0.
    if (isql.exitCode() != 0 || !errors.trimmed().isEmpty())
        throw Exception(QStringLiteral("isql-fb failed: ") + errors);
    return QString::fromUtf8(isql.readAllStandardOutput());
}
