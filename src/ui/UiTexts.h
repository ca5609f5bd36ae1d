#pragma once

#include <QString>

#include <initializer_list>

// The text of a language ID (elements joined with "."). Until the languages manager is part of the
// program the windows show aDefault, their built-in English text.
QString LanguageText(std::initializer_list<QString> aID, const QString& aDefault);
