#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include <utility>

class TDACDatabase;
class TLanguagesManager;

// What the builder's export and report commands need of the program: the version information, the
// connection commands with the database open as the program opens it, the record-set definitions and
// the cached substances and product groups, and the language texts. The tool keeps its language in
// settings of its own: aLanguage "nl" or "en" chooses one, empty reads the program's remembered
// language but never writes it. Everything is destroyed in reverse order on every path.
class TDbToolSession {
public:
    // aDatabase is a file, or a server entry "server:HOST[/PORT]:DATABASE" opened as the user given by
    // SetServerUser with the password from FREATICA_PASSWORD or, on a terminal, asked for without echo.
    // aEngineConfig: settings for the embedded engine in firebird.conf's form, given with the connection
    // to a file (and with the connections cloned from it).
    TDbToolSession(const QString& aDatabase, const QString& aResources, const QString& aLanguage,
                   const QString& aEngineConfig = QString());
    ~TDbToolSession();
    TDbToolSession(const TDbToolSession&) = delete;
    TDbToolSession& operator=(const TDbToolSession&) = delete;

    TDACDatabase& DB() const;
    // The user of a server entry (--user); never a password, which stays off the command line.
    static void SetServerUser(const QString& aUser);
    TLanguagesManager& Languages() const;
    // Raises "Substance <ID> is not in the database" for an ID the file does not hold, so that a
    // mistyped ID is not taken for a substance without results.
    void RequireStof(int64_t aStofID) const;

private:
    void Close();
    bool FOpen = false;
};

// "F-L" of a command-line option: two numbers; the first may carry a minus sign of its own. Raises
// "<option> needs a range FROM-TO" otherwise.
std::pair<QString, QString> SplitRange(const QString& aOption, const QString& aText);

// The value after the option at aArguments[aIndex], moving aIndex onto it; raises "<option> needs a
// value" at the end of the line.
QString OptionValue(const QStringList& aArguments, qsizetype& aIndex);
// A whole number of option aOption; raises "<option> needs a whole number, not "<text>"" otherwise.
qlonglong WholeNumber(const QString& aOption, const QString& aText);
