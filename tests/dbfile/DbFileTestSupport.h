#pragma once

#include "DbTestSupport.h"

#include <QString>

// The template database, built once per test run; tests work on copies of it.
const QString& TemplateDatabase();

// Copies aOriginal to aTarget (writable) and returns aTarget.
QString CopyDatabase(const QString& aOriginal, const QString& aTarget);

// The language manager on the program's own language file for the life of the guard.
class LanguagesGuard {
public:
    explicit LanguagesGuard(const QString& aLanguage);
    ~LanguagesGuard();
};
