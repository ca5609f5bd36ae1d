#pragma once

#include <QString>

#include <initializer_list>

// The text of a language ID (elements joined with "."). Before the languages manager exists (a start
// that failed early) the windows show aDefault, their built-in English text.
QString LanguageText(std::initializer_list<QString> aID, const QString& aDefault);
