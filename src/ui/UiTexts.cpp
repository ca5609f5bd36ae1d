/*
 * Answers each request for a text with the caller's default.
 */
#include "UiTexts.h"

QString LanguageText(std::initializer_list<QString> aID, const QString& aDefault) {
    return aDefault;
}
