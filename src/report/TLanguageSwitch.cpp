#include "TLanguageSwitch.h"

#include "TLanguagesManager.h"

// The switch holds for the calling thread only and is never stored as the user's choice, so reports
// made side by side (the command-line tool's batch) cannot change each other's language.
TLanguageSwitch::TLanguageSwitch(const QString& aLanguage)
    : FPrevious(TLanguagesManager::GetSingleton().CurLanguage()) {
    TLanguagesManager& languages = TLanguagesManager::GetSingleton();
    const int index = static_cast<int>(languages.GetLanguages().indexOf(aLanguage, Qt::CaseInsensitive));
    if (index < 0)
        languages.SetLanguage(aLanguage); // raises the manager's own "Could not locate language" text
    FPreviousThreadIndex = languages.SetThreadLanguageIndex(index);
}

TLanguageSwitch::~TLanguageSwitch() {
    TLanguagesManager::GetSingleton().SetThreadLanguageIndex(FPreviousThreadIndex);
}
