#pragma once

#include <QString>

#include <optional>

// A database on a Firebird server as the program remembers it and the command-line tool names it:
// "server:[USER@]HOST[/PORT]:DATABASE", the database being an alias or a path on the server. Never a
// password.
struct TServerEntry {
    static constexpr int DefaultPort = 3050;

    QString User;
    QString Host;
    int Port = DefaultPort;
    QString Database;

    // The entry in aText; nothing when aText is not a server entry (a file path, say) or is incomplete.
    static std::optional<TServerEntry> Parse(const QString& aText);
    // True when aText starts as a server entry does, even if the rest is wrong.
    static bool LooksLikeEntry(const QString& aText);

    // "server:USER@HOST/PORT:DATABASE" (without "USER@" when there is no user).
    QString Text() const;
    // "USER@HOST/PORT:DATABASE", as the caption shows it.
    QString DisplayName() const;
    // "HOST/PORT", as the engine names a server.
    QString HostSpec() const;
};
