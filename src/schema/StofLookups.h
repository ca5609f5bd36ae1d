#pragma once

#include "TdcStof.h"

#include <QString>

#include <cstdint>
#include <memory>

class TDACDatabase;

// Opens adcStof on the one substance aStofID; a list the caller passes is closed and its filters
// cleared first, otherwise one is created on aDB. With aMustFind anything but exactly one substance
// raises.
void GetStofByStofID(TDACDatabase* aDB, int64_t aStofID, bool aMustFind, std::unique_ptr<TdcStof>& adcStof);

// Texts of the cached substances and product groups in the current language of the languages manager.
// An unknown substance ID raises; an unknown product-group code gives the empty text.
QString StofNaam(int64_t aStofID);
QString StofOpmerking(int64_t aStofID);
// "name (CAS number)".
QString StofNaamCasNr(int64_t aStofID);
QString ProductGroepOmschrijving(const QString& aProductGroepCode);
