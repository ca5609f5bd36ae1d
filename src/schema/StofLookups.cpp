/*
 * Looks up substances and product groups, either by opening a filtered list on the database or
 * from the lists held by singletons. The text functions find the cached item first and then choose
 * its Dutch or English field. The language is asked for on each call, so a switch takes effect at
 * the next lookup.
 */
#include "StofLookups.h"

#include "Exception.h"
#include "Format.h"
#include "TLanguagesManager.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"
#include "TrsdStof.h"

namespace {

// The two languages of the language file, by their names there.
const QLatin1String LanguageDutch("Nederlands");
const QLatin1String LanguageEnglish("English, UK");

// True for Dutch, false for English; any other language is an error.
bool CurrentLanguageIsDutch() {
    const QString language = TLanguagesManager::GetSingleton().CurLanguage();
    if (language == LanguageDutch)
        return true;
    if (language == LanguageEnglish)
        return false;
    throw Exception(Format("Unknown language: %s", {language}));
}

// The reference points into the singleton's list, so use it at once and do not keep it.
const TdciStof& CachedStof(int64_t aStofID) {
    TdcStof& list = TdcsStof::GetSingleton().Stof();
    return *list.Item(list.LocateByItemID(0, aStofID, true));
}

} // namespace

void GetStofByStofID(TDACDatabase* aDB, int64_t aStofID, bool aMustFind, std::unique_ptr<TdcStof>& adcStof) {
    if (adcStof) {
        adcStof->Close();
        adcStof->ClearAllFilters();
    } else {
        adcStof = std::make_unique<TdcStof>(aDB);
    }
    // A reused list must have lost its old filters by now, or they could narrow the search for
    // this ID.
    adcStof->SetFilter(QString::fromLatin1(TrsdStof::IDName) + QStringLiteral("=%d"), {aStofID});
    adcStof->Open(omReplace);
    // Without aMustFind the caller has to check the count, as the opened list may be empty.
    if (aMustFind && adcStof->Count() != 1)
        throw Exception(Format("%s.%s : Stof met StofID=%d niet gevonden.",
                               {"TdcStof_Unit", "GetStofByStofID", aStofID}));
}

QString StofNaam(int64_t aStofID) {
    const TdciStof& stof = CachedStof(aStofID);
    return CurrentLanguageIsDutch() ? stof.NaamNL() : stof.NaamUK();
}

QString StofOpmerking(int64_t aStofID) {
    const TdciStof& stof = CachedStof(aStofID);
    return CurrentLanguageIsDutch() ? stof.OpmerkingNL() : stof.OpmerkingUK();
}

QString StofNaamCasNr(int64_t aStofID) {
    const TdciStof& stof = CachedStof(aStofID);
    return Format("%s (%s)", {StofNaam(aStofID), stof.CASNr()});
}

QString ProductGroepOmschrijving(const QString& aProductGroepCode) {
    const TdcProductGroep& list = TdcsProductGroep::GetSingleton().ProductGroep();
    TsrProductGroep search;
    search.SetProductGroepCode(aProductGroepCode);
    const int32_t i = list.LocateFirst(search, 0, false);
    // The search may find nothing, so the index is checked before Item uses it.
    if (!list.IsValidIndex(i, false))
        return QString();
    const TdciProductGroep* group = list.Item(i);
    return CurrentLanguageIsDutch() ? group->OmschrijvingNL() : group->OmschrijvingUK();
}
