/*
 * Checks the language table singleton: how it parses a quoted, comma-separated file, finds texts
 * by ID, picks the current language and reports IDs without a text. A test writes a language file
 * into its temporary folder, creates the singleton from it and compares returned texts, exception
 * messages or the language name left in the settings. The singleton and the stored language
 * outlive a single test, so the fixture resets both before a test and destroys the singleton after
 * it. Creation has to come after anything meant to influence it, such as a stored language or a
 * run language.
 */
#include "TLanguagesManager.h"

#include "AppSettings.h"
#include "Exception.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>

namespace {

// Must name the same store as SettingsFor, which repeats the two parts as organisation and
// application. If they differ, the tests prepare and read another key than the singleton uses.
constexpr const char* TestSubKey = "FreaticaTests\\Languages";

// The header holds the ID column and two language names, so each row needs three columns.
// "English, UK" counts as one column only because its comma is inside quotes. The rows mix quoted
// and bare values, with and without a space after the comma, and the last has an ID whose texts
// are empty.
const char* const TwoLanguages = "ID,\"Nederlands\",\"English, UK\"\n"
                                 "TfrmMain_FRT.Caption, \"Freatica hoofdvenster\", \"Freatica main window\"\n"
                                 "TExportManager.dbfieldname.put.code,Putcode,\"Well code\"\n"
                                 "Application.Empty, \"\", \"\"\n";

class LanguagesManagerTest : public TempDirTest {
protected:
    void SetUp() override {
        // Settings persist between runs, and a language left by an earlier test would replace the
        // default of index 0.
        SettingsFor(TestSubKey).remove(AppSettings::KeyLanguage);
        TLanguagesManager::DestroySingleton();
    }
    void TearDown() override { TLanguagesManager::DestroySingleton(); }

    // The argument is ignored: the store is the same for any sub key. QSettings cannot be copied,
    // so returning it by value relies on the guaranteed elision of C++17. Objects on one store in
    // the same process see each other's changes at once, which is why short-lived temporaries
    // suffice here.
    static QSettings SettingsFor(const QString&) {
        return QSettings(QSettings::UserScope, "FreaticaTests", "Languages");
    }
    // Gives an empty string when no language is stored.
    static QString StoredLanguage() {
        return SettingsFor(TestSubKey).value(AppSettings::KeyLanguage).toString();
    }

    // The file is closed when the local QFile goes out of scope, so the content is on disk before
    // a caller uses the path. The default name matters to the tests of the missing texts, which
    // expect "Test_Languages_Missing.txt" next to it.
    QString WriteFile(const QByteArray& aContent, const QString& aName = "Test_Languages.txt") {
        const QString path = Path(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
        return path;
    }

    // The reference is valid until DestroySingleton runs, at the latest in TearDown.
    TLanguagesManager& Create(const QByteArray& aContent = TwoLanguages) {
        return TLanguagesManager::CreateSingleton(QString(TestSubKey), WriteFile(aContent));
    }

    // The file is written outside the lambda, so that the message can only come from
    // CreateSingleton.
    QString CreateFailure(const QByteArray& aContent) {
        const QString path = WriteFile(aContent);
        return ExceptionMessage([&] { TLanguagesManager::CreateSingleton(QString(TestSubKey), path); });
    }
};

TEST_F(LanguagesManagerTest, ReadsHeaderAndQuotedTextsInTheFirstLanguageByDefault) {
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.GetLanguages(), QStringList({"Nederlands", "English, UK"}));
    EXPECT_EQ(languages.LanguageIndex(), 0);
    EXPECT_EQ(languages.CurLanguage(), "Nederlands");
    EXPECT_EQ(languages.GetText("TfrmMain_FRT.Caption"), "Freatica hoofdvenster");
    EXPECT_EQ(languages.GetText("TExportManager.dbfieldname.put.code"), "Putcode");
    // A known ID with an empty text yields that empty text, not the placeholder for unknown IDs.
    EXPECT_EQ(languages.GetText("Application.Empty"), "");
    // The first language is written back when nothing was stored.
    EXPECT_EQ(StoredLanguage(), "Nederlands");
}

TEST_F(LanguagesManagerTest, IdsIgnoreCaseAndSurroundingSpaces) {
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.GetText("  tfrmmain_frt.CAPTION "), "Freatica hoofdvenster");
    EXPECT_TRUE(languages.HasText("TEXPORTMANAGER.DBFIELDNAME.PUT.CODE"));
    // Proves that the variants above were really matched, since a failed GetText would have left
    // its ID in this list.
    EXPECT_TRUE(languages.IDsNotFound().isEmpty());
}

TEST_F(LanguagesManagerTest, AcceptsByteOrderMarkAndCarriageReturns) {
    QByteArray content = QByteArray("\xEF\xBB\xBF") + TwoLanguages;
    content.replace("\n", "\r\n");
    // Added after the replacement because it already ends in "\r\n"; replacing afterwards would
    // turn that into "\r\r\n". The µ takes two bytes in UTF-8, so this row also shows that the
    // file is decoded as UTF-8.
    content += "Extra.Meetwaarde, \"Meetwaarde µg/L\", \"Measured value µg/L\"\r\n";
    TLanguagesManager& languages = Create(content);
    EXPECT_EQ(languages.GetLanguageByIndex(0), "Nederlands");
    EXPECT_EQ(languages.GetText("Extra.Meetwaarde"), QString::fromUtf8("Meetwaarde µg/L"));
}

TEST_F(LanguagesManagerTest, ArrayFormJoinsElementsWithDots) {
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.GetText({"TExportManager", "dbfieldname", "put", "code"}), "Putcode");
    EXPECT_TRUE(languages.HasText({"TfrmMain_FRT", "Caption"}));
    EXPECT_FALSE(languages.HasText(QStringList{"TfrmMain_FRT", "Nothing"}));
}

// An ID is empty when nothing but spaces remains. In the array form one blank element is enough:
// {"A", ""} is refused although joining it would give the non-empty "A.".
TEST_F(LanguagesManagerTest, EmptyIdsAreProgrammingErrors) {
    TLanguagesManager& languages = Create();
    const QString getText = "TLanguagesManager.GetText : ID empty.";
    const QString hasText = "TLanguagesManager.HasText : ID empty.";
    EXPECT_EQ(ExceptionMessage([&] { languages.GetText(QString("  ")); }), getText);
    EXPECT_EQ(ExceptionMessage([&] { languages.GetText({"TExportManager", " ", "code"}); }), getText);
    EXPECT_EQ(ExceptionMessage([&] { languages.GetText(QStringList()); }), getText);
    EXPECT_EQ(ExceptionMessage([&] { languages.HasText(QString()); }), hasText);
    EXPECT_EQ(ExceptionMessage([&] { languages.HasText({"A", ""}); }), hasText);
}

// The placeholder repeats the ID as it was asked, while the list compares without regard to case:
// "tfrmx.lbly" is not added after "TfrmX.lblY". HasText leaves no trace in the list, and the order
// is that of the first request.
TEST_F(LanguagesManagerTest, UnknownIdGivesPlaceholderAndIsRememberedOnce) {
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.GetText("TfrmX.lblY"), "Text for TfrmX.lblY not found.");
    EXPECT_EQ(languages.GetText("tfrmx.lbly"), "Text for tfrmx.lbly not found.");
    EXPECT_EQ(languages.GetText({"TfrmX", "Other"}), "Text for TfrmX.Other not found.");
    EXPECT_FALSE(languages.HasText("TfrmX.NotAsked"));
    EXPECT_EQ(languages.IDsNotFound(), QStringList({"TfrmX.lblY", "TfrmX.Other"}));
}

TEST_F(LanguagesManagerTest, StoredLanguageIsChosenWithoutRegardToCase) {
    SettingsFor(TestSubKey).setValue(AppSettings::KeyLanguage, "english, uk");
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.LanguageIndex(), 1);
    EXPECT_EQ(languages.GetText("TfrmMain_FRT.Caption"), "Freatica main window");
    // Matching does not rewrite the setting to the spelling of the header.
    EXPECT_EQ(StoredLanguage(), "english, uk");
}

TEST_F(LanguagesManagerTest, RunLanguageIsUsedWithoutBeingStored) {
    SettingsFor(TestSubKey).setValue(AppSettings::KeyLanguage, "Nederlands");
    TLanguagesManager::SetRunLanguage("English, UK");
    // The run language is set through a static call before the object exists, so it has to be
    // cleared separately. The guard does so on every way out of the test, to keep it from steering
    // later tests.
    const auto reset = qScopeGuard([] { TLanguagesManager::SetRunLanguage(QString()); });
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.LanguageIndex(), 1);
    EXPECT_EQ(StoredLanguage(), "Nederlands");
    // A switch in the window is the user's own choice again.
    languages.SetLanguage("Nederlands");
    // Index 1 was already active through the run language, so the step to "Nederlands" makes this
    // a real switch. Choosing the same name as the run language must now reach the settings.
    languages.SetLanguage("English, UK");
    EXPECT_EQ(StoredLanguage(), "English, UK");
}

TEST_F(LanguagesManagerTest, UnknownStoredLanguageFallsBackToTheFirstAndIsOverwritten) {
    SettingsFor(TestSubKey).setValue(AppSettings::KeyLanguage, "Deutsch");
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.CurLanguage(), "Nederlands");
    EXPECT_EQ(StoredLanguage(), "Nederlands");
}

// The choice is stored in the spelling of the caller, here in capitals. A blank or unknown name
// throws and leaves both the index and the stored value as they were.
TEST_F(LanguagesManagerTest, SetLanguageSwitchesTextsAndStoresTheChoice) {
    TLanguagesManager& languages = Create();
    languages.SetLanguage("ENGLISH, UK");
    EXPECT_EQ(languages.LanguageIndex(), 1);
    EXPECT_EQ(languages.GetText("TExportManager.dbfieldname.put.code"), "Well code");
    EXPECT_EQ(StoredLanguage(), "ENGLISH, UK");

    EXPECT_EQ(ExceptionMessage([&] { languages.SetLanguage(" "); }),
              "TLanguagesManager.SetLanguage : Language empty.");
    EXPECT_EQ(ExceptionMessage([&] { languages.SetLanguage("Frysk"); }),
              "TLanguagesManager.SetLanguage : Could not locate language \"Frysk\".");
    EXPECT_EQ(languages.LanguageIndex(), 1);
    EXPECT_EQ(StoredLanguage(), "ENGLISH, UK");
}

// This sub key leads to the settings that AppSettings itself uses instead of the store of the
// fixture, so the test has to put back the earlier value itself.
TEST_F(LanguagesManagerTest, ApplicationSubKeyUsesTheApplicationSettings) {
    // Needed beside the value, because an absent key must be removed again at the end rather than
    // written as an empty string.
    const bool hadValue = AppSettings::Contains(AppSettings::KeyLanguage);
    const QString previous = AppSettings::ReadString(AppSettings::KeyLanguage);
    AppSettings::WriteString(AppSettings::KeyLanguage, "English, UK");
    const QString path = WriteFile(TwoLanguages);
    TLanguagesManager& languages =
        TLanguagesManager::CreateSingleton(QString(TLanguagesManager::ApplicationRegistrySubKey), path);
    EXPECT_EQ(languages.CurLanguage(), "English, UK");
    languages.SetLanguage("Nederlands");
    EXPECT_EQ(AppSettings::ReadString(AppSettings::KeyLanguage), "Nederlands");
    // Failed EXPECT checks do not leave the test, so this point is still reached after a mismatch.
    // An ASSERT above would skip the restoration.
    if (hadValue)
        AppSettings::WriteString(AppSettings::KeyLanguage, previous);
    else
        AppSettings::Open().remove(AppSettings::KeyLanguage);
}

// With two languages the valid range is 0 to 1, so 2 is the first index past the end.
TEST_F(LanguagesManagerTest, GetLanguageByIndexChecksTheIndex) {
    TLanguagesManager& languages = Create();
    EXPECT_EQ(languages.GetLanguageByIndex(1), "English, UK");
    EXPECT_THROW(languages.GetLanguageByIndex(2), EAssertionFailed);
    EXPECT_THROW(languages.GetLanguageByIndex(-1), EAssertionFailed);
}

TEST_F(LanguagesManagerTest, LoadFailuresNameTheLine) {
    const QByteArray header = "ID,\"Nederlands\",\"English, UK\"\n";
    struct Case {
        const char* name;
        QByteArray content;
        QString message;
    };
    const Case cases[] = {
        {"two columns", header + "A.B, Een\n",
         "Wrong number of columns in language resource, expecting 3, found 2, on line 2."},
        {"four columns", header + "A.B, Een, One\nA.C, een, twee, three\n",
         "Wrong number of columns in language resource, expecting 3, found 4, on line 3."},
        {"unquoted space splits", header + "A.B, Een woord, One\n",
         "Wrong number of columns in language resource, expecting 3, found 4, on line 2."},
        {"blank line", header + "A.B, Een, One\n\nA.C, Twee, Two\n",
         "Wrong number of columns in language resource, expecting 3, found 0, on line 3."},
        {"duplicate in other case and spaces", header + "A.B, Een, One\nX.Y, x, y\n  a.b , Twee, Two\n",
         "Duplicate ID entry in language resource (a.b), on line 4."},
        {"empty id", header + "\"\", Een, One\n", "TLanguagesManager.LocateIDUntilRowIndex : ID empty."},
        {"header only", header, "No language resource information found"},
        {"header without languages", "ID\nA.B\n", "No language resource information found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateFailure(c.content), c.message);
        // A failed load must leave no singleton behind; otherwise the next case would get the
        // "already created" message instead of its own.
        EXPECT_FALSE(TLanguagesManager::Created());
    }
}

TEST_F(LanguagesManagerTest, MissingFileNamesTheExpectedPath) {
    const QString path = Path("Absent_Languages.txt");
    const QString message =
        ExceptionMessage([&] { TLanguagesManager::CreateSingleton(QString(TestSubKey), path); });
    EXPECT_TRUE(message.contains("appLanguages")) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

// No singleton is created here, so the default path has to be available without one.
TEST_F(LanguagesManagerTest, DefaultFileLiesBesideTheProgram) {
    EXPECT_EQ(TLanguagesManager::DefaultLanguageFilePath(),
              QCoreApplication::applicationDirPath() + "/i18n_tests_Languages.txt");
}

TEST_F(LanguagesManagerTest, LogNotFoundToFileAppendsCompletableLines) {
    TLanguagesManager& languages = Create();
    // Without unknown IDs there is neither a file nor a message.
    languages.LogNotFoundToFile();
    EXPECT_FALSE(QFile::exists(Path("Test_Languages_Missing.txt")));
    EXPECT_TRUE(Scripted().Messages.isEmpty());

    languages.GetText(" TfrmX.lblY ");
    languages.GetText({"TfrmX", "btnOK"});
    languages.LogNotFoundToFile();
    // Logging does not empty the list, so the second call appends the same block again, header
    // included.
    languages.LogNotFoundToFile();

    const QString missing = Path("Test_Languages_Missing.txt");
    EXPECT_EQ(languages.MissingFilePath(), missing);
    QFile file(missing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray block = "ID,\"Nederlands\",\"English, UK\"\r\n"
                             "TfrmX.lblY,\"fill_in_text\",\"fill_in_text\"\r\n"
                             "TfrmX.btnOK,\"fill_in_text\",\"fill_in_text\"\r\n";
    EXPECT_EQ(file.readAll(), block + block);

    // An ASSERT because the checks below index into the list. Each of the two calls gives one
    // message, and its count is that of the IDs in one block.
    ASSERT_EQ(Scripted().Messages.size(), 2);
    EXPECT_EQ(Scripted().Messages[0].Text, "Er zijn 2 missende vertalingen geschreven naar " + missing);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Scripted().Messages[0].Buttons, TMsgDlgButtons(mbOK));
}

TEST_F(LanguagesManagerTest, LogNotFoundToFileReportsAnInaccessibleFile) {
    TLanguagesManager& languages = Create();
    languages.GetText("Unknown.Id");
    // A folder in the place of the file cannot be opened for writing.
    ASSERT_TRUE(QDir(FTempDir.path()).mkdir("Test_Languages_Missing.txt"));
    const QString message = ExceptionMessage([&] { languages.LogNotFoundToFile(); });
    EXPECT_TRUE(message.startsWith("Cannot access file \"" + Path("Test_Languages_Missing.txt") +
                                   "\" from TLanguagesManager.LogNotFoundToFile.\r\r(SystemText=\""))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(", ErrorCode=21)")) << message.toStdString();
    // The exception takes the place of the message about written translations.
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(LanguagesManagerTest, SingletonRulesApply) {
    Create();
    // "x" is never written, so this message also shows that an existing object is noticed before a
    // missing file is reported.
    EXPECT_EQ(ExceptionMessage([&] { TLanguagesManager::CreateSingleton(QString(TestSubKey), Path("x")); }),
              "Error: Object already created, use TLanguagesManager.GetSingleton.");
    TLanguagesManager::DestroySingleton();
    EXPECT_EQ(ExceptionMessage([] { TLanguagesManager::GetSingleton(); }),
              "Error: Object not created, use TLanguagesManager.CreateSingleton.");
}

} // namespace
