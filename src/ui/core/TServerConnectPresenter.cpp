/*
 * Decides what the server dialog shows and accepts, talking to its widgets through the view alone.
 * Start fills the fields, FieldsChanged follows the typing, and Accept checks the final input in
 * steps, showing only the first problem it meets.
 */
#include "TServerConnectPresenter.h"

#include "SpecialStrUtils.h"
#include "UiTexts.h"

namespace {

QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TServerConnectPresenter::ClassName), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

// The password is tested untrimmed, so one made of spaces alone counts as filled in.
bool Complete(const TServerConnectFields& aFields) {
    return !IsEmptyStr(aFields.Host) && !IsEmptyStr(aFields.Port) && !IsEmptyStr(aFields.Database) &&
           !IsEmptyStr(aFields.User) && !aFields.Password.isEmpty();
}

} // namespace

TServerConnectPresenter::TServerConnectPresenter(TServerConnectView& aView,
                                                 const std::optional<TServerEntry>& aRemembered)
    : FView(aView), FRemembered(aRemembered) {}

void TServerConnectPresenter::Start() {
    const TServerEntry entry = FRemembered.value_or(TServerEntry{});
    FView.ShowFields(entry.Host, QString::number(entry.Port), entry.Database, entry.User);
    FView.FocusPassword(FRemembered.has_value());
    // Comes last, as the password is still to be typed even for a remembered entry.
    FView.SetOKEnabled(false);
}

void TServerConnectPresenter::FieldsChanged(const TServerConnectFields& aFields) {
    FView.SetOKEnabled(Complete(aFields));
}

std::optional<TServerEntry> TServerConnectPresenter::Accept(const TServerConnectFields& aFields) {
    if (!Complete(aFields)) {
        FView.ShowError(Text("Incomplete",
                             "Fill in the server, the port, the database, the user name and the "
                             "password."));
        return std::nullopt;
    }
    bool ok = false;
    // A text such as "abc" clears ok, while "70000" converts well and is refused by the range; "
    // 3050 " gives 3050.
    const int port = aFields.Port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        FView.ShowError(Text("BadPort", "The port must be a whole number from 1 to 65535."));
        return std::nullopt;
    }
    // Trimmed before the checks, so only a space inside the name is refused.
    const QString host = aFields.Host.trimmed();
    if (host.contains(QLatin1Char(':')) || host.contains(QLatin1Char('/')) ||
        host.contains(QLatin1Char('@')) || host.contains(QLatin1Char(' '))) {
        FView.ShowError(Text("BadHost", "The server is a host name or an address, without a port, a ':' or a "
                                        "'/'; the port has a box of its own."));
        return std::nullopt;
    }
    const QString user = aFields.User.trimmed();
    if (user.contains(QLatin1Char('@'))) {
        FView.ShowError(Text("BadUser", "A user name cannot hold a '@'."));
        return std::nullopt;
    }
    // The password is not part of the entry; the caller must take it from the fields.
    return TServerEntry{user, host, port, aFields.Database.trimmed()};
}
