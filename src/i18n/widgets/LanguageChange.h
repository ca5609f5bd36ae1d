#pragma once

#include <QString>

class QEvent;

// The toolkit's own texts (standard buttons, file and message dialogs, context menus) follow the
// program's language: for Dutch its translations from the system's translation folder, otherwise its
// built-in English.

// Loads the toolkit's translation of the languages manager's current language in place of the one
// loaded before. True when a translation is in use; false for English, without a languages manager,
// or when the system lacks the translation files (the toolkit then stays English).
bool LoadToolkitTranslations();

// The toolkit's language code of a language of the language file ("nl" for Dutch); empty when the
// toolkit's built-in texts serve it.
QString ToolkitLanguageCode(const QString& aLanguage);

// Switches the program to aLanguage: the languages manager (which remembers the choice), the toolkit's
// translation, and every open window, each of which has received a LanguageChange event when this
// returns.
void SwitchLanguage(const QString& aLanguage);

// Tells a window whether a LanguageChange event asks it to re-translate: one switch reaches a window
// more than once (as a window and as a child of its owner, and again when the toolkit's translation
// changed), and only the first, to a language its texts are not yet in, counts.
class TLanguageFollower {
public:
    // True when aEvent is a language change and the current language differs from the one remembered.
    bool Changed(const QEvent* aEvent) const;
    // Remembers the current language as the one the window's texts are in.
    void Translated();

private:
    int FLanguageIndex = -1;
};
