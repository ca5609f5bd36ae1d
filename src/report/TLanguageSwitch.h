#pragma once

#include <QString>

// Switches the languages manager to another language for the calling thread, for its lifetime, and back
// to the language it found on every path out, failures included.
class TLanguageSwitch {
public:
    explicit TLanguageSwitch(const QString& aLanguage);
    ~TLanguageSwitch();
    TLanguageSwitch(const TLanguageSwitch&) = delete;
    TLanguageSwitch& operator=(const TLanguageSwitch&) = delete;

    const QString& PreviousLanguage() const { return FPrevious; }

private:
    QString FPrevious;
    int FPreviousThreadIndex = -1;
};

// The language of the report's fixed texts and of the report name.
inline constexpr const char* LanguageEnglishUK = "English, UK";
inline constexpr const char* LanguageNederlands = "Nederlands";
