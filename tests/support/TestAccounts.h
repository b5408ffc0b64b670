#pragma once

#include "accounts/Account.h"

#include <QString>

// The operator accounts as the tests read them back.
namespace TestAccounts {

// A password that every rule of the password policy accepts.
inline const QString goodPassword = QStringLiteral("Guarita-Norte-2026");

// Creates an active account with goodPassword, by the seeded administrator, as the operators
// dialog does: it must change the password at its first login. False (and a warning that says
// why) when the store refuses it.
bool add(const QString &nome, const QString &login, const QString &perfil);

// The account with this login as the account store lists it; a default Account when none.
Account account(const QString &login);
// The senha column of the account: an earlier version's hash or plain text, until it moves to the
// account's role; empty after.
QString storedPassword(const QString &login);
// What changes with every password set: the senha column and the mark of the role's password.
QString passwordMark(const QString &login);
// The server's role of the account.
QString role(const QString &login);
// Whether the server lets the account's role log in with this password.
bool passwordOpens(const QString &login, const QString &password);
// Whether the account must choose a new password at its next login.
bool mustChangePassword(const QString &login);
// Every row of Usuarios, passwords included, in one text to compare before and after.
QString contents();
// How many failed logins of this login FalhasLogin counts; of every login when empty.
int failedLogins(const QString &login = QString());

} // namespace TestAccounts
