/*
 * Checks how a database server is entered: the presenter's rules, the text form of an entry, and
 * the real dialog. The presenter runs against a view that just records calls, so its rules are
 * tested without a window. Texts are then parsed into entries, and the accepted ones are compared
 * by display name. Last, the dialog is opened in Dutch and in English, given a password and
 * accepted with a click.
 */
#include "TServerConnectPresenter.h"
#include "TfrmServerConnect.h"
#include "UiTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Holds the last state the presenter set, but collects the errors one after another. A test that
// reuses the view must therefore clear Errors itself, while the other fields are simply
// overwritten.
class RecordingServerView : public TServerConnectView {
public:
    void ShowFields(const QString& aHost, const QString& aPort, const QString& aDatabase,
                    const QString& aUser) override {
        Fields = {aHost, aPort, aDatabase, aUser};
    }
    void FocusPassword(bool aPassword) override { PasswordFocused = aPassword; }
    void SetOKEnabled(bool aEnabled) override { OKEnabled = aEnabled; }
    void ShowError(const QString& aText) override { Errors.append(aText); }

    QStringList Fields;
    bool PasswordFocused = false;
    // Starts as true, so the check after Start() can only pass if the presenter has switched it
    // off.
    bool OKEnabled = true;
    QStringList Errors;
};

TEST(ServerConnectPresenterTest, StartsFromTheRememberedEntryAndAcceptsOnlyACompleteOne) {
    LanguageFixture languages(QStringLiteral("English, UK"));
    RecordingServerView view;
    TServerConnectPresenter fresh(view, std::nullopt);
    fresh.Start();
    EXPECT_EQ(view.Fields, QStringList({"", "3050", "", ""}));
    EXPECT_FALSE(view.PasswordFocused);
    EXPECT_FALSE(view.OKEnabled);

    // The entry names the user first, while the view gets host, port, database and user, so the
    // expected fields stand in another order. The password is the one thing still to fill in, and
    // it gets the focus.
    TServerConnectPresenter remembered(view, TServerEntry{"ANNA", "db.example", 3051, "freatica"});
    remembered.Start();
    EXPECT_EQ(view.Fields, QStringList({"db.example", "3051", "freatica", "ANNA"}));
    EXPECT_TRUE(view.PasswordFocused);

    struct TCase {
        const char* Name;
        TServerConnectFields Fields;
        QString Error; // empty: accepted
    };
    const QString incomplete =
        QStringLiteral("Fill in the server, the port, the database, the user name and the password.");
    // The spaces around the first case's values must be gone from the entry's text, and a database
    // of two spaces counts as not filled in. The ports 0 and 70000 lie on either side of the
    // allowed range.
    const std::vector<TCase> cases = {
        {"complete", {" db.example ", "3051", " freatica ", " ANNA ", "secret"}, QString()},
        {"no password", {"db.example", "3050", "freatica", "ANNA", ""}, incomplete},
        {"blank database", {"db.example", "3050", "  ", "ANNA", "secret"}, incomplete},
        {"port zero",
         {"db.example", "0", "freatica", "ANNA", "secret"},
         QStringLiteral("The port must be a whole number from 1 to 65535.")},
        {"port too high",
         {"db.example", "70000", "freatica", "ANNA", "secret"},
         QStringLiteral("The port must be a whole number from 1 to 65535.")},
        {"port in the host",
         {"db.example:3050", "3050", "freatica", "ANNA", "secret"},
         QStringLiteral(
             "The server is a host name or an address, without a port, a ':' or a '/'; the port has a "
             "box of its own.")},
        {"@ in the user",
         {"db.example", "3050", "freatica", "AN@NA", "secret"},
         QStringLiteral("A user name cannot hold a '@'.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Errors only grows, so without this a refused case would also see the messages of the
        // cases before it.
        view.Errors.clear();
        remembered.FieldsChanged(c.Fields);
        const std::optional<TServerEntry> entry = remembered.Accept(c.Fields);
        if (c.Error.isEmpty()) {
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->Text(), QStringLiteral("server:ANNA@db.example/3051:freatica"));
            EXPECT_TRUE(view.Errors.isEmpty());
            EXPECT_TRUE(view.OKEnabled);
        } else {
            EXPECT_FALSE(entry);
            EXPECT_EQ(view.Errors, QStringList({c.Error}));
        }
    }
}

TEST(ServerConnectPresenterTest, EntriesReadBackAsWritten) {
    struct TCase {
        QString Text;
        bool Valid;
        QString Display;
    };
    // A missing port reads as 3050 and the prefix may be in capitals. The first colon after the
    // prefix ends the host and port, so a database path keeps its own colon. Refused are a port
    // that is no number or is 0, an empty host, database or user, and a plain path without the
    // prefix.
    const std::vector<TCase> cases = {
        {"server:ANNA@db/3051:freatica", true, "ANNA@db/3051:freatica"},
        {"server:db:freatica", true, "db/3050:freatica"},
        {"SERVER:db/3050:C:\\data\\f.fdb", true, "db/3050:C:\\data\\f.fdb"},
        {"server:db/x:freatica", false, ""},
        {"server:db/0:freatica", false, ""},
        {"server::freatica", false, ""},
        {"server:db:", false, ""},
        {"server:@db:freatica", false, ""},
        {"/home/anna/freatica.fdb", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const std::optional<TServerEntry> entry = TServerEntry::Parse(c.Text);
        ASSERT_EQ(entry.has_value(), c.Valid);
        if (entry) {
            EXPECT_EQ(entry->DisplayName(), c.Display);
        }
    }
}

TEST(ServerConnectWindowTest, TheDialogMasksThePasswordAndSpeaksBothLanguages) {
    for (const auto& [language, caption, label] :
         {std::tuple{"Nederlands", "Verbinden met een server", "Wachtwoord:"},
          std::tuple{"English, UK", "Connect to a server", "Password:"}}) {
        LanguageFixture languages(QString::fromLatin1(language));
        TLanguagesManager::GetSingleton().SetLanguage(QString::fromLatin1(language));
        TfrmServerConnect form(TServerEntry{"ANNA", "db.example", 3050, "freatica"});
        form.show();
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(caption));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblPassword"))->text(), QString::fromUtf8(label));
        auto* password = form.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        auto* ok = form.findChild<QPushButton*>(QStringLiteral("btnOK"));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edtHost"))->text(),
                  QStringLiteral("db.example"));
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edtPort"))->text(), QStringLiteral("3050"));
        // The entry brings no password, so OK waits for one. setText signals the change at once,
        // which is why no events need to run before the next check.
        EXPECT_FALSE(ok->isEnabled());
        password->setText(QStringLiteral("secret"));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        ASSERT_TRUE(form.Entry());
        EXPECT_EQ(form.Entry()->DisplayName(), QStringLiteral("ANNA@db.example/3050:freatica"));
        EXPECT_EQ(form.Password(), QStringLiteral("secret"));
    }
}

} // namespace
