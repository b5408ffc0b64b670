#pragma once

#include <QLineEdit>
#include <QPushButton>

class LoginDialog;

// The login dialog's widgets as the operator uses them.
struct LoginForm {
    explicit LoginForm(LoginDialog &dialog);

    // Shows the dialog, types the login and the password after what the fields hold, and submits
    // by the button or by Enter in the password field. The box a refusal shows must have its
    // answer queued already.
    void submit(const QString &login, const QString &password, bool byEnter = false) const;
    // As submit, after emptying both fields.
    void retypeAndSubmit(const QString &login, const QString &password) const;

    LoginDialog &dialog;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *enter = nullptr;
};
