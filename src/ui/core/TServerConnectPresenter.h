#pragma once

#include "TServerEntry.h"

#include <QString>

#include <optional>

// What the server dialog asks of its widgets.
class TServerConnectView {
public:
    virtual ~TServerConnectView() = default;
    virtual void ShowFields(const QString& aHost, const QString& aPort, const QString& aDatabase,
                            const QString& aUser) = 0;
    // The password box gets the focus when the rest is known (a remembered entry), else the host box.
    virtual void FocusPassword(bool aPassword) = 0;
    virtual void SetOKEnabled(bool aEnabled) = 0;
    virtual void ShowError(const QString& aText) = 0;
};

// The fields of the server dialog as the user typed them.
struct TServerConnectFields {
    QString Host;
    QString Port;
    QString Database;
    QString User;
    QString Password;
};

// "Connect to a server": host, port (3050 unless said otherwise), database (an alias or a path on the
// server), user name and password. It starts from the remembered entry, never from a remembered
// password, and hands back a complete entry only.
class TServerConnectPresenter {
public:
    static constexpr const char* ClassName = "TfrmServerConnect";

    TServerConnectPresenter(TServerConnectView& aView, const std::optional<TServerEntry>& aRemembered);

    void Start();
    // OK is enabled while every field holds something.
    void FieldsChanged(const TServerConnectFields& aFields);
    // The entry of valid fields; otherwise the view shows why and nothing is returned.
    std::optional<TServerEntry> Accept(const TServerConnectFields& aFields);

private:
    TServerConnectView& FView;
    std::optional<TServerEntry> FRemembered;
};
