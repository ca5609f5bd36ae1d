#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user: the first start listens on a per-user local socket; a later start
// finds it, asks it to bring its window forward and ends.
class TSingleInstance : public QObject {
    Q_OBJECT

public:
    explicit TSingleInstance(const QString& aServerName = DefaultServerName(), QObject* aParent = nullptr);
    ~TSingleInstance() override;

    // The socket name of the current user.
    static QString DefaultServerName();

    // True when another instance received the request to come forward (this one should end). With
    // aOpenPath (absolute) the running instance also opens that database file.
    bool AskRunningInstanceToRaise(int aTimeoutMilliseconds = 2000, const QString& aOpenPath = QString());
    // Starts listening for later starts; false when the name cannot be taken.
    bool Listen();

Q_SIGNALS:
    void RaiseRequested();
    // A later start named a database file on its command line.
    void OpenRequested(const QString& aPath);

private:
    void OnNewConnection();

    QString FServerName;
    QLocalServer* FServer = nullptr;
};
