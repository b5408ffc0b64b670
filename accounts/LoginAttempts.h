#pragma once

#include <QSqlDatabase>
#include <QString>

// Failed logins slow down: after 5 failures of one login within 15 minutes, an attempt for that
// login is checked only once 30 seconds have passed since its latest failure. The state is in
// the database and on the server's clock, so it holds on every desk; it is kept by the login as
// typed, so unknown logins are slowed down exactly like existing ones. Every outcome is audited.
namespace LoginAttempts {

constexpr int maxFailures = 5;
constexpr int windowMinutes = 15;
constexpr int waitSeconds = 30;

// The box of an attempt that has to wait.
inline const QString waitTitle = QStringLiteral("Acesso Bloqueado");
inline const QString waitText = QStringLiteral("Muitas tentativas. Aguarde 30 segundos.");

enum class Refusal {
    WrongCredentials,     // unknown login or wrong password
    InactiveAccount,      // right password of a deactivated account
    Throttled,            // not checked: too many recent failures
    WrongCurrentPassword, // the password dialog's current password was wrong
};

// True while the login has to wait. A failed query does not hold anyone back: the account
// query that follows fails as well.
bool mustWait(const QString &login);

enum class Claim {
    Check, // the password may be checked now; the attempt already counts as a failure
    Wait,  // not checked: too many recent failures (audited as Throttled)
    Failed // the server could not be asked (errorText)
};

// Checks and records a login attempt in one transaction under a lock of that login, so that of
// attempts made at the same moment on any desks at most one is checked when only one more is
// allowed: the attempt counts as a failure before its password is checked, and a login that
// succeeds clears it with the others (succeeded).
Claim claim(const QString &login, QSqlDatabase db, QString *errorText = nullptr);
Claim claim(const QString &login, QString *errorText = nullptr);

// Audits the refusal and, unless it was Throttled or claim() counted it already, counts it as a
// failure, in one transaction.
void refused(const QString &login, Refusal reason, bool counted = false);

// Clears the login's failures and audits the login. False when that could not be stored: then
// the session must not open, since it would leave no trace (errorText holds the server's text).
bool succeeded(const QString &login, bool mustChangePassword, QString *errorText);

} // namespace LoginAttempts
