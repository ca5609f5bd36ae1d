/*
 * Drives a language switch through live widgets and checks that both the toolkit's own button
 * texts and the program's windows follow it. The fixture builds a fresh languages singleton from a
 * small two-language file before each test, and the tests change its current language directly or
 * through SwitchLanguage. The installed toolkit translation outlives that singleton, so teardown
 * resets it while the singleton still exists.
 */
#include "LanguageChange.h"

#include "TLanguagesManager.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// A window that counts how often it re-translates for a language change.
class TCountingWindow : public QWidget {
public:
    using QWidget::QWidget;
    int Translations = 0;

protected:
    void changeEvent(QEvent* aEvent) override {
        QWidget::changeEvent(aEvent);
        // The follower decides whether an event calls for translation; Translated runs before the
        // count goes up, so a later copy of the same event must not count again.
        if (FLanguage.Changed(aEvent)) {
            FLanguage.Translated();
            ++Translations;
        }
    }

private:
    TLanguageFollower FLanguage;
};

class LanguageChangeTest : public TempDirTest {
protected:
    void SetUp() override {
        TLanguagesManager::DestroySingleton();
        const QString path = Path("Test_Languages.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The header row holds the language names that SetLanguage takes. "English, UK" needs its
        // quotes because it contains the separator.
        file.write("ID,\"Nederlands\",\"English, UK\"\nApplication.Title, \"Freatica\", \"Freatica\"\n");
        file.close();
        // These are the names CreateSingleton gets below, so a setting kept from an earlier run
        // cannot influence the test.
        QSettings(QSettings::UserScope, "FreaticaTests", "LanguageChange").clear();
        TLanguagesManager::CreateSingleton(QString("FreaticaTests\\LanguageChange"), path);
    }
    void TearDown() override {
        TLanguagesManager::GetSingleton().SetLanguage("English, UK");
        LoadToolkitTranslations();
        TLanguagesManager::DestroySingleton();
    }
};

} // namespace

TEST_F(LanguageChangeTest, TheToolkitsStandardButtonsSpeakTheProgramsLanguage) {
    TLanguagesManager::GetSingleton().SetLanguage("Nederlands");
    // Follows the current language, so it comes after SetLanguage; without a Dutch translation the
    // comparisons below would mean nothing.
    ASSERT_TRUE(LoadToolkitTranslations()) << "the toolkit's Dutch translation (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Question, "Freatica", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Close);
    const struct {
        QMessageBox::StandardButton Button;
        const char* Dutch;
        const char* English;
    } cases[] = {{QMessageBox::Yes, "&Ja", "&Yes"},
                 {QMessageBox::No, "&Nee", "&No"},
                 {QMessageBox::Cancel, "Annuleren", "Cancel"},
                 {QMessageBox::Close, "Sluiten", "Close"}};
    for (const auto& c : cases)
        EXPECT_EQ(box.button(c.Button)->text(), c.Dutch);
    // An open box follows a switch.
    SwitchLanguage("English, UK");
    for (const auto& c : cases)
        EXPECT_EQ(box.button(c.Button)->text(), c.English);
    SwitchLanguage("Nederlands");
    for (const auto& c : cases)
        EXPECT_EQ(box.button(c.Button)->text(), c.Dutch);
}

TEST_F(LanguageChangeTest, ASwitchRetranslatesEveryWindowOnceBeforeItReturns) {
    TLanguagesManager::GetSingleton().SetLanguage("English, UK");
    TCountingWindow owner;
    // A window of its own with an owner hears of a switch twice: as a window and as a child.
    auto* owned = new TCountingWindow(&owner);
    // As a window it still belongs to owner, which deletes it.
    owned->setWindowFlag(Qt::Window);
    for (const char* language : {"Nederlands", "English, UK"}) {
        SwitchLanguage(language);
        EXPECT_EQ(TLanguagesManager::GetSingleton().CurLanguage(), language);
        // Checked before events are processed, so a translation that was merely posted would fail
        // here.
        EXPECT_EQ(owner.Translations, 1) << language;
        EXPECT_EQ(owned->Translations, 1) << language;
        // The copies the toolkit posted change nothing.
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.Translations, 1) << language;
        EXPECT_EQ(owned->Translations, 1) << language;
        owner.Translations = owned->Translations = 0;
    }
    // The same language again: nothing to translate.
    SwitchLanguage("English, UK");
    EXPECT_EQ(owner.Translations + owned->Translations, 0);
}

TEST_F(LanguageChangeTest, OnlyDutchHasATranslationOfTheToolkit) {
    EXPECT_EQ(ToolkitLanguageCode("Nederlands"), "nl");
    EXPECT_EQ(ToolkitLanguageCode("English, UK"), "");
    TLanguagesManager::GetSingleton().SetLanguage("English, UK");
    // False is the normal answer here: the toolkit's built-in texts are already English.
    EXPECT_FALSE(LoadToolkitTranslations());
}
