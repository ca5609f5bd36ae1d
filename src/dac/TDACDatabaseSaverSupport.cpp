/*
 * Runs one saver statement with its blobs bound by position and returns what Execute reports.
 */
#include "TDACDatabase.h"

int64_t TDACDatabase::ExecuteSaverStatement(const QString& aSQL, const std::vector<QByteArray>& aBlobParams) {
    CheckConnectStatus(true);
    const auto run = [&](TFbTransaction& aTransaction) {
        std::unique_ptr<TFbStatement> statement = FConnection->Prepare(aTransaction, aSQL);
        for (size_t i = 0; i < aBlobParams.size(); ++i)
            statement->SetBytes(static_cast<int>(i), aBlobParams[i]);
        return statement->Execute(aTransaction);
    };
    if (FTransactionDepth > 0)
        return run(*FTransaction);
    // With no transaction open, the statement gets its own and is committed at once; otherwise it
    // becomes final with the caller's.
    std::shared_ptr<TFbTransaction> transaction = FConnection->StartTransaction(false);
    const int64_t rows = run(*transaction);
    transaction->Commit();
    return rows;
}
