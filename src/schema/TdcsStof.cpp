/*
 * Sets the order before opening the list, then switches ID lookup to the dictionary.
 */
#include "TdcsStof.h"

#include "TrsdStof.h"

TdcsStof::TdcsStof(TDACDatabase* aDB) : FStof(std::make_unique<TdcStof>(aDB)) {
    FStof->SetOrderBy(QString::fromLatin1(TrsdStof::IDName));
    FStof->Open(omReplace);
    FStof->SetLocateByItemIDMethod(lmDictionary);
}
