#pragma once

#include "Singleton.h"
#include "TdcProductGroep.h"

#include <memory>

class TDACDatabase;

// Every product group of the open database, read once. Re-created for every opened database.
class TdcsProductGroep : public Singleton<TdcsProductGroep> {
    friend class Singleton<TdcsProductGroep>;

public:
    static constexpr const char* ClassName = "TdcsProductGroep";

    TdcProductGroep& ProductGroep() const { return *FProductGroep; }

private:
    // aDB is the open connection (the connection commands' database).
    explicit TdcsProductGroep(TDACDatabase* aDB);
    ~TdcsProductGroep() = default;

    std::unique_ptr<TdcProductGroep> FProductGroep;
};
