#pragma once

#include "Singleton.h"
#include "TDACDatabase.h"
#include "TServerEntry.h"

#include <QString>

#include <memory>
#include <utility>

enum TDBConnectionMode { cmLastOpened, cmOpenOther, cmCreateNew, cmSaveAs, cmClose };

// Owns the program's one database connection and carries out the connection commands: open the last
// used file, open another, create a new one from the template, save a copy under a new name, close.
// A new file replaces the connection only once it is fully open (checked and upgraded).
class TDACDatabaseConnection : public Singleton<TDACDatabaseConnection> {
    friend class Singleton<TDACDatabaseConnection>;

public:
    static constexpr const char* ClassName = "TDACDatabaseConnection";

    // True when the command was carried out (a file is open, or for cmClose the file is closed); false
    // when the user cancelled or chose the file that is open now.
    bool GetDBConnection(TDBConnectionMode aMode, const QString& aApplicationName,
                         const QString& aDBDefaultNewName, const QString& aRegSoftwareSubPath,
                         const QString& aTemplateDBPath, const QString& aHKCUVarNameDB,
                         const QString& aUserName, const QString& aPassword, TDACServerDBType aDBType,
                         const QString& aRequiredDBName, const QString& aClientDir,
                         TDBBeforeCloseEvent aDBBeforeCloseEvent = nullptr);

    // Opens a database on a Firebird server in place of the open one: checked for the required name,
    // upgraded when it is older (see TfrmDBUpdate), and remembered in the same settings value as a file
    // (aEntry's text, never the password). A failure raises with the reason in words and keeps the open
    // database; false when the upgrade was refused or cancelled.
    bool ConnectServer(const TServerEntry& aEntry, const QString& aPassword, const QString& aApplicationName,
                       const QString& aRegSoftwareSubPath, const QString& aTemplateDBPath,
                       const QString& aHKCUVarNameDB, const QString& aRequiredDBName,
                       TDBBeforeCloseEvent aDBBeforeCloseEvent = nullptr);

    TDACDatabase* DACDatabase() const;

    // For its lifetime DACDatabase answers the calling thread with aDB, a connection of that thread's
    // own: work on several connections at once (the command-line tool's batch) then never shares one.
    class TThreadDatabase {
    public:
        explicit TThreadDatabase(TDACDatabase* aDB);
        ~TThreadDatabase();
        TThreadDatabase(const TThreadDatabase&) = delete;
        TThreadDatabase& operator=(const TThreadDatabase&) = delete;

    private:
        TDACDatabase* FPrevious;
    };

private:
    TDACDatabaseConnection();
    ~TDACDatabaseConnection();

    std::unique_ptr<TDACDatabase> FDACDatabase;
};
