/*
 * Plays the operator at the login dialog, with key events into its two fields and then a click or
 * Return.
 */
#include "LoginForm.h"

#include "login/LoginDialog.h"

#include <QTest>

// The fields are told apart by their order among the dialog's children: the first is the login,
// the second the password.
LoginForm::LoginForm(LoginDialog &dialog)
    : dialog(dialog)
    , user(dialog.findChildren<QLineEdit *>().value(0))
    , password(dialog.findChildren<QLineEdit *>().value(1))
    , enter(dialog.findChild<QPushButton *>())
{
}

void LoginForm::submit(const QString &login, const QString &typedPassword, bool byEnter) const
{
    dialog.show();
    QTest::keyClicks(user, login);
    QTest::keyClicks(password, typedPassword);
    if (byEnter)
        QTest::keyClick(password, Qt::Key_Return);
    else
        enter->click();
}

void LoginForm::retypeAndSubmit(const QString &login, const QString &typedPassword) const
{
    user->clear();
    password->clear();
    submit(login, typedPassword);
}
