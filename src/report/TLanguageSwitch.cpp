#include "TLanguageSwitch.h"

#include "TLanguagesManager.h"

TLanguageSwitch::TLanguageSwitch(const QString& aLanguage)
    : FPrevious(TLanguagesManager::GetSingleton().CurLanguage()) {
    if (FPrevious != aLanguage)
        TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
}

TLanguageSwitch::~TLanguageSwitch() {
    TLanguagesManager& languages = TLanguagesManager::GetSingleton();
    if (languages.CurLanguage() != FPrevious) {
        try {
            languages.SetLanguage(FPrevious);
        } catch (...) {
            // The previous language came from the same manager, so it exists; a destructor must not
            // throw while another failure may be on its way out.
        }
    }
}
