/*
 * Turns the text of a server entry into its parts and back. Parse cuts at the first ':' after the
 * prefix, then takes user and port off the host part. Text always writes the port, so
 * "server:db1:test" comes back as "server:db1/3050:test".
 */
#include "TServerEntry.h"

namespace {
const QString Prefix = QStringLiteral("server:");
} // namespace

bool TServerEntry::LooksLikeEntry(const QString& aText) {
    return aText.startsWith(Prefix, Qt::CaseInsensitive);
}

std::optional<TServerEntry> TServerEntry::Parse(const QString& aText) {
    if (!LooksLikeEntry(aText))
        return std::nullopt;
    const QString rest = aText.mid(Prefix.size());
    // The database may itself hold ':' (a Windows path on the server), the host part never does.
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // Refuses both a missing ':' (-1) and an empty host part (0).
    if (colon <= 0)
        return std::nullopt;
    TServerEntry entry;
    QString host = rest.left(colon).trimmed();
    entry.Database = rest.mid(colon + 1).trimmed();
    // The last '@' divides, so "a@b@db1" gives user "a@b" and host "db1".
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        entry.User = host.left(at).trimmed();
        host = host.mid(at + 1).trimmed();
    }
    // Looked for after the user is cut off, so a '/' in the user name is not taken for the port.
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        bool ok = false;
        entry.Port = host.mid(slash + 1).trimmed().toInt(&ok);
        if (!ok || entry.Port < 1 || entry.Port > 65535)
            return std::nullopt;
        host = host.left(slash).trimmed();
    }
    entry.Host = host;
    // The user may be left out, but not after an '@': "db1:test" passes, "@db1:test" does not.
    if (entry.Host.isEmpty() || entry.Database.isEmpty() || (at >= 0 && entry.User.isEmpty()))
        return std::nullopt;
    return entry;
}

QString TServerEntry::HostSpec() const {
    return Host + QLatin1Char('/') + QString::number(Port);
}

QString TServerEntry::DisplayName() const {
    return (User.isEmpty() ? QString() : User + QLatin1Char('@')) + HostSpec() + QLatin1Char(':') + Database;
}

QString TServerEntry::Text() const {
    return Prefix + DisplayName();
}
