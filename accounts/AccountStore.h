#pragma once

#include "accounts/Account.h"
#include "accounts/AccountResult.h"

#include <QList>
#include <QString>

// The operator accounts as administrators manage them and operators change their passwords.
// Every change runs in one transaction with its audit event. The changes of administrators
// first lock the rows of all active administrators, in id order (so that two desks never
// deadlock), then the account concerned: two desks cannot together deactivate or demote the
// last administrator. Passwords are stored only as Argon2id hashes.
namespace AccountStore {

// Every account, oldest first. ok is false when the query failed (errorText says why).
QList<Account> list(bool *ok = nullptr, QString *errorText = nullptr);

// Whether the login is an active administrator now, as the server sees it: the window's profile
// was read at login and may be out of date. False also when the query failed (errorText).
bool isActiveAdmin(const QString &login, QString *errorText = nullptr);

// A new account, active, that must change its initial password at its first login.
AccountResult create(const QString &actor, const Account &account, const QString &password);
// Name and profile; the login never changes.
AccountResult update(const QString &actor, int id, const QString &nome, const QString &perfil);
AccountResult setActive(const QString &actor, int id, bool active);
// A password chosen by an administrator, to be changed at the account's next login.
AccountResult setPassword(const QString &actor, int id, const QString &password);

// The operator's own change, which also ends a forced one. A wrong current password counts as a
// failed login of that account.
AccountResult changeOwnPassword(const QString &login, const QString &current,
                                const QString &password);

} // namespace AccountStore
