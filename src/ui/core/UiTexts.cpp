/*
 * Looks up a language text, checking first that the languages manager exists.
 */
#include "UiTexts.h"

#include "TLanguagesManager.h"

QString LanguageText(std::initializer_list<QString> aID, const QString& aDefault) {
    return TLanguagesManager::Created() ? TLanguagesManager::GetSingleton().GetText(aID) : aDefault;
}
