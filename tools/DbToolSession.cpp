/*
 * Opens and closes the surroundings a command needs: version, connection, language and record
 * definitions, with singletons that the session object creates and destroys. The constructor sets
 * them up in order of dependence and connects to a local database file or a server; a failure
 * halfway runs the same teardown as the destructor. A server user given as an option has to be set
 * before that, and the password comes from the environment or the terminal. Helpers for splitting
 * and converting option values and for checking a substance stand beside it.
 */
#include "DbToolSession.h"

#include "AppSettings.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TServerEntry.h"
#include "TVersionInfo.h"
#include "TdcsProductGroep.h"
#include "TdcsStof.h"

#include <QRegularExpression>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One value per process, empty until SetServerUser is called; ConnectDatabase reads it while a
// session is being constructed.
QString& ServerUser() {
    static QString user;
    return user;
}

// Read from the terminal with its echo off, so the password shows nowhere.
QString AskPassword(const QString& aPrompt) {
    // The prompt goes to stderr, so redirected standard output holds only the command's result.
    std::fputs(aPrompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios old{};
    const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
    if (terminal) {
        // Only the copy loses ECHO; old keeps the settings for the restore after the read, as the
        // terminal would otherwise stay silent after the process ends.
        termios silent = old;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // With the echo off the user's Enter does not move the cursor, so the line break is written
    // here.
    std::fputs("\n", stderr);
    return QString::fromLocal8Bit(line.c_str());
}

// A variable that is set wins even when it is empty. Without one, an input that is no terminal
// raises at once, so an unattended run ends with a message and does not wait for an answer.
QString ServerPassword(const QString& aDisplay) {
    if (qEnvironmentVariableIsSet("FREATICA_PASSWORD"))
        return qEnvironmentVariable("FREATICA_PASSWORD");
    if (!isatty(STDIN_FILENO))
        throw Exception(Format("No password for %s: set the environment variable FREATICA_PASSWORD, or run "
                               "the command on a terminal to be asked for it",
                               {aDisplay}));
    return AskPassword(Format("Password for %s: ", {aDisplay}));
}

void ConnectDatabase(TDACDatabase& aDB, const QString& aDatabase, const QString& aEngineConfig) {
    std::optional<TServerEntry> entry = TServerEntry::Parse(aDatabase);
    if (!entry) {
        // A text that resembles a server entry but does not parse raises here; otherwise it would
        // be opened as a local database name.
        if (TServerEntry::LooksLikeEntry(aDatabase))
            throw Exception(
                Format("\"%s\" is not a server database: write server:HOST[/PORT]:DATABASE", {aDatabase}));
        aDB.SetConnectionConfig(aEngineConfig);
        aDB.Connect(dtDBXFirebirdEmbedded, aDatabase, aDatabase, QStringLiteral("SYSDBA"),
                    QString::fromLatin1(AppSettings::DefaultDbPassword), false, QString());
        return;
    }
    // --user takes precedence over a user in the entry, and a blank one counts as absent. A
    // missing name raises before the password is asked for.
    if (!ServerUser().trimmed().isEmpty())
        entry->User = ServerUser().trimmed();
    if (entry->User.isEmpty())
        throw Exception(Format("The server database %s needs --user NAME", {aDatabase}));
    const QString password = ServerPassword(entry->DisplayName());
    aDB.Connect(dtFirebirdServer, entry->HostSpec(), entry->Database, entry->User, password, false,
                QString());
}

} // namespace

void TDbToolSession::SetServerUser(const QString& aUser) {
    ServerUser() = aUser;
}

TDbToolSession::TDbToolSession(const QString& aDatabase, const QString& aResources, const QString& aLanguage,
                               const QString& aEngineConfig) {
    // The destructor does not run for an object whose constructor raises, so the catch has to call
    // Close itself.
    try {
        TVersionInfo::CreateSingleton();
        TDACDatabaseConnection::CreateSingleton();
        TLanguagesManager& languages =
            TLanguagesManager::CreateSingleton(QStringLiteral("Orvalis\\freatica-dbtool"),
                                               aResources + QStringLiteral("/Freatica_Languages.txt"));
        QString language = aLanguage == QLatin1String("nl") ? languages.GetLanguageByIndex(0)
                           : aLanguage == QLatin1String("en")
                               ? languages.GetLanguageByIndex(1)
                               : AppSettings::ReadString(AppSettings::KeyLanguage);
        // Catches a saved setting that is empty or names a language the file does not have; the
        // first language then serves.
        if (language.isEmpty() || !languages.GetLanguages().contains(language, Qt::CaseInsensitive))
            language = languages.GetLanguageByIndex(0);
        languages.SetLanguage(language);

        TDACDatabase& db = DB();
        ConnectDatabase(db, aDatabase, aEngineConfig);
        db.SetServerBoolTrue(QStringLiteral("Y"));
        db.SetServerBoolFalse(QStringLiteral("N"));
        // Needs the type of the connected database, so it follows the connect.
        CreateRecordSetDefinitions(db.DBType());
        // From here on Close also destroys the definitions and the two singletons below; an
        // earlier failure skips that part.
        FOpen = true;
        TdcsProductGroep::CreateSingleton(&db);
        TdcsStof::CreateSingleton(&db);
    } catch (...) {
        Close();
        throw;
    }
}

TDbToolSession::~TDbToolSession() {
    Close();
}

// Takes things down in reverse order of creation. Clearing FOpen makes a second call skip the part
// that belongs to an open database.
void TDbToolSession::Close() {
    if (FOpen) {
        TdcsStof::DestroySingleton();
        TdcsProductGroep::DestroySingleton();
        DestroyRecordSetDefinitions();
        FOpen = false;
    }
    TLanguagesManager::DestroySingleton();
    TDACDatabaseConnection::DestroySingleton();
    TVersionInfo::DestroySingleton();
}

// The database belongs to the connection singleton, so a const session can hand out a mutable
// reference, which must not be used after the session is closed.
TDACDatabase& TDbToolSession::DB() const {
    return *TDACDatabaseConnection::GetSingleton().DACDatabase();
}

TLanguagesManager& TDbToolSession::Languages() const {
    return TLanguagesManager::GetSingleton();
}

std::pair<QString, QString> SplitRange(const QString& aOption, const QString& aText) {
    // A hyphen is both separator and minus sign, so each side may start with one and hold no
    // other: 10-15 gives 10 and 15, -5--2 gives -5 and -2, and 1-2-3 does not match. The sides are
    // still text for the caller to convert.
    static const QRegularExpression range(QStringLiteral("^\\s*(-?[^-]+?)\\s*-\\s*(-?[^-]+?)\\s*$"));
    const QRegularExpressionMatch match = range.match(aText);
    if (!match.hasMatch())
        throw Exception(Format("%s needs a range FROM-TO, not \"%s\"", {aOption, aText}));
    return {match.captured(1), match.captured(2)};
}

// Moves the caller's index onto the value, so a loop that then adds one continues with the next
// option. At the last argument it raises and leaves the index as it was.
QString OptionValue(const QStringList& aArguments, qsizetype& aIndex) {
    if (aIndex + 1 >= aArguments.size())
        throw Exception(Format("%s needs a value", {aArguments[aIndex]}));
    return aArguments[++aIndex];
}

void TDbToolSession::RequireStof(int64_t aStofID) const {
    const std::unique_ptr<TDACQuery> query = DB().OpenQuery(
        Format("SELECT COUNT(*) FROM STOF WHERE STOFID=%d", {static_cast<long long>(aStofID)}));
    // COUNT returns one row even when nothing matches, so the value can be read without a test for
    // an empty result.
    if (query->ValInt64(0) == 0)
        throw Exception(Format("Substance %d is not in the database", {static_cast<long long>(aStofID)}));
}

qlonglong WholeNumber(const QString& aOption, const QString& aText) {
    bool ok = false;
    // An overflowing number clears ok just as a text such as 12.5 does, so both raise.
    const qlonglong value = aText.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(Format("%s needs a whole number, not \"%s\"", {aOption, aText}));
    return value;
}
