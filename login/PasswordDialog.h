#pragma once

#include "accounts/AccountResult.h"

#include <QDialog>
#include <functional>

class QGridLayout;
class QLineEdit;

// The password form: an operator's own change (also the one forced at login, with the same
// rules), or an administrator setting someone else's password. The new password is typed twice;
// the dialog stays open with what was typed until the save succeeds or the operator cancels.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode {
        Change,       // from the sidebar: current password, new one twice
        ForcedChange, // at login, before the main window opens
        Reset,        // an administrator sets the password of `login`
    };
    // Gets the current password (empty in Reset) and the new one, both trimmed like the login's.
    using Save = std::function<AccountResult(const QString &current, const QString &password)>;

    PasswordDialog(QWidget *parent, Mode mode, const QString &login, Save save);
    ~PasswordDialog() override;

    // The operator's own change through AccountStore; true once it is stored.
    static bool changeOwn(QWidget *parent, const QString &login, Mode mode);

private:
    QWidget *createHeader();
    QGridLayout *createFields();
    QWidget *createButtons();
    void submit();

    Mode mode;
    QString login;
    Save save;
    QLineEdit *currentEdit = nullptr;
    QLineEdit *newEdit = nullptr;
    QLineEdit *repeatEdit = nullptr;
};
