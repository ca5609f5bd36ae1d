#include "TDACDatabaseConnection.h"

#include "Exception.h"

TDACDatabaseConnection::TDACDatabaseConnection() : FDACDatabase(std::make_unique<TDACDatabase>()) {}

TDACDatabaseConnection::~TDACDatabaseConnection() = default;

TDACDatabase* TDACDatabaseConnection::DACDatabase() const {
    Assert(FDACDatabase != nullptr, QStringLiteral("internal error: no connection object"));
    return FDACDatabase.get();
}

bool TDACDatabaseConnection::GetDBConnection(
    TDBConnectionMode aMode, const QString& aApplicationName, const QString& aDBDefaultNewName,
    const QString& aRegSoftwareSubPath, const QString& aTemplateDBPath, const QString& aHKCUVarNameDB,
    const QString& aUserName, const QString& aPassword, TDACServerDBType aDBType,
    const QString& aRequiredDBName, const QString& aClientDir, TDBBeforeCloseEvent aDBBeforeCloseEvent) {
    // The commands arrive with the file provider and the upgrade in the next step.
    throw Exception(QStringLiteral("TDACDatabaseConnection.GetDBConnection : not available yet"));
}
