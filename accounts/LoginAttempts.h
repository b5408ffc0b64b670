#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Failed logins slow down: after 5 failures of one login within 15 minutes, an attempt for that
// login is checked only once 30 seconds have passed since its latest failure. The state is in
// the database and on the server's clock, so it holds on every desk; it is kept by the login as
// typed, so unknown logins are slowed down exactly like existing ones. Every outcome is audited.
// The server keeps it: the desk's own login may only ask and count (AccountRoles).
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
// What a claim that may be checked hands on: the login's role, and for an account whose password
// is still an earlier version's, what proves it (the salt of its hash, or empty for plain text).
struct Ticket {
    QString role;
    std::optional<QString> legacy;
};
Claim claim(const QString &login, QSqlDatabase db, QString *errorText = nullptr,
            Ticket *ticket = nullptr);
Claim claim(const QString &login, QString *errorText = nullptr, Ticket *ticket = nullptr);

// Audits the refusal. A wrong login or password, or an inactive account, were counted by claim();
// a wrong current password counts as a failure here; Throttled is the operator's own change that
// had to wait.
void refused(const QString &login, Refusal reason);

// Clears the login's failures and audits the login. False when that could not be stored: then
// the session must not open, since it would leave no trace (errorText holds the server's text).
bool succeeded(const QString &login, bool mustChangePassword, QString *errorText);

} // namespace LoginAttempts
