#pragma once

#include "accounts/Account.h"
#include "login/UserInfo.h"

#include <QDialog>

class AccountTableModel;
class QPushButton;
class QTableView;

// The administrators' dialog of the operator accounts: the list, and from it a new account,
// editing name and profile, setting a password and deactivating or reactivating an account.
class OperatorsDialog : public QDialog {
    Q_OBJECT

public:
    explicit OperatorsDialog(const UserInfo &user, QWidget *parent = nullptr);
    ~OperatorsDialog() override;

private:
    QWidget *createHeader();
    QTableView *createTable();
    QWidget *createButtons();
    void createConnections();

    // Reads the list again and selects the account with this login (the first one without).
    void reload(const QString &selectLogin = QString());
    void updateButtons();
    Account selectedAccount() const;

    void createAccount();
    void editAccount();
    void setPassword();
    void toggleActive();

    UserInfo user;
    AccountTableModel *model = nullptr;
    QTableView *table = nullptr;
    QPushButton *newButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *passwordButton = nullptr;
    QPushButton *activeButton = nullptr;
    QPushButton *closeButton = nullptr;
};
