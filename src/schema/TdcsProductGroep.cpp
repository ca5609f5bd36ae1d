/*
 * Opens the owned list during construction, so ProductGroep() returns it already open.
 */
#include "TdcsProductGroep.h"

TdcsProductGroep::TdcsProductGroep(TDACDatabase* aDB)
    : FProductGroep(std::make_unique<TdcProductGroep>(aDB)) {
    FProductGroep->Open(omReplace);
}
