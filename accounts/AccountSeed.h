#pragma once

#include <QString>

struct Settings;

// The operator accounts of table Usuarios.
namespace Accounts {

// Puts the administrator and the operator account into an empty Usuarios. An account without an
// initial password is left out, and the log says so. Failures are silent.
void seed(const Settings &settings);

// Replaces a legacy plain-text password, which has just matched, by its hash. A failure leaves
// the plain text, which still logs in.
void upgradePassword(const QString &login, const QString &password);

} // namespace Accounts
