#pragma once

#include <QString>

// What a new password must be: at least 10 characters, neither the login nor the current
// password, and none of the 1,000 most common passwords (common-passwords.txt, compiled in).
// Every comparison ignores letter case.
namespace PasswordPolicy {

constexpr int minimumLength = 10;

// Empty when the candidate is acceptable, otherwise the Portuguese reason. An empty current
// password is not compared (an administrator setting someone's password does not know it).
QString problem(const QString &login, const QString &current, const QString &candidate);

bool isCommon(const QString &password);
// Entries of the compiled-in list.
int commonCount();

} // namespace PasswordPolicy
