#pragma once

#include "TDACDatabase.h"

// A counted read transaction on a connection: rolled back when the guard ends unless committed. A
// guard on no connection does nothing.
class TReadTransactionGuard {
public:
    explicit TReadTransactionGuard(TDACDatabase* aDB) : FDB(aDB) {
        if (FDB)
            FDB->StartTransaction();
    }
    ~TReadTransactionGuard() {
        if (FDB)
            FDB->Rollback();
    }
    void Commit() {
        if (FDB)
            FDB->Commit();
        FDB = nullptr;
    }
    TReadTransactionGuard(const TReadTransactionGuard&) = delete;
    TReadTransactionGuard& operator=(const TReadTransactionGuard&) = delete;

private:
    TDACDatabase* FDB;
};
