#pragma once

#include "accounts/Account.h"
#include "accounts/AccountResult.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGridLayout;
class QLineEdit;

// The form of a new account (name, login, profile, initial password twice) or of an existing one
// (name and profile; the login is shown but never changes). It stays open with what was typed
// until the save succeeds or the administrator cancels.
class AccountFormDialog : public QDialog {
    Q_OBJECT

public:
    // Gets the account as typed and, for a new one, the initial password.
    using Save = std::function<AccountResult(const Account &account, const QString &password)>;

    // Without an existing account the form creates one.
    AccountFormDialog(QWidget *parent, Save save, const Account *existing = nullptr);
    ~AccountFormDialog() override;

private:
    QGridLayout *createFields();
    QWidget *createButtons();
    void submit();

    Save save;
    Account account;
    bool creating = true;
    QLineEdit *nameEdit = nullptr;
    QLineEdit *loginEdit = nullptr;
    QComboBox *profileBox = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QLineEdit *repeatEdit = nullptr;
};
