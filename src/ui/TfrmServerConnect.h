#pragma once

#include "TServerConnectPresenter.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TfrmServerConnect;
}

// "Connect to a server": host, port, database, user name and a masked password. The logic is
// TServerConnectPresenter's; the password lives only in the edit box and in what Password() returns.
class TfrmServerConnect : public QDialog, private TServerConnectView {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmServerConnect";

    explicit TfrmServerConnect(const std::optional<TServerEntry>& aRemembered, QWidget* aParent = nullptr);
    // Shows the dialog over aParent, starting from aEntry; on OK sets aEntry and aPassword and is true.
    static bool Ask(QWidget* aParent, std::optional<TServerEntry>& aEntry, QString& aPassword);
    ~TfrmServerConnect() override;

    // After OK: the entry and the password typed.
    const std::optional<TServerEntry>& Entry() const { return FEntry; }
    QString Password() const;

private:
    void ShowFields(const QString& aHost, const QString& aPort, const QString& aDatabase,
                    const QString& aUser) override;
    void FocusPassword(bool aPassword) override;
    void SetOKEnabled(bool aEnabled) override;
    void ShowError(const QString& aText) override;
    TServerConnectFields Fields() const;
    void btnOKClick();

    std::unique_ptr<Ui::TfrmServerConnect> ui;
    TServerConnectPresenter FPresenter;
    std::optional<TServerEntry> FEntry;
};
