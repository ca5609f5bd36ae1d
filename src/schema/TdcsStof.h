#pragma once

#include "Singleton.h"
#include "TdcStof.h"

#include <memory>

class TDACDatabase;

// Every substance of the open database in STOFID order, read once and looked up by ID through a
// dictionary. Re-created for every opened database.
class TdcsStof : public Singleton<TdcsStof> {
    friend class Singleton<TdcsStof>;

public:
    static constexpr const char* ClassName = "TdcsStof";

    TdcStof& Stof() const { return *FStof; }

private:
    // aDB is the open connection (the connection commands' database).
    explicit TdcsStof(TDACDatabase* aDB);
    ~TdcsStof() = default;

    std::unique_ptr<TdcStof> FStof;
};
