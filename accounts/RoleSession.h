#pragma once

#include "database/Settings.h"

#include <QString>
#include <QStringList>
#include <functional>

class QSqlDatabase;

// A session of an operator account's role, opened with a typed password: the server's own check
// of that password. Shared by the login and by the check of a current password.
namespace RoleSession {

enum class Proof {
    Accepted, // the session opened (and body ran on it)
    Refused,  // wrong password, no such role, or an empty password
    Inactive, // the role may not log in: a deactivated account
    Failed,   // the server could not be asked (error)
};

struct Opened {
    Proof proof = Proof::Failed;
    // The settings the session opened with: the desk's own, as the role with the password that
    // matched.
    Settings settings;
    QString error;
};

// The typed password, then, when it differs, the same without its outer blanks: passwords set
// before they were kept as typed had them cut.
QStringList candidates(const QString &password);

// Tries each candidate until one opens a session; body runs on that session before it closes.
Opened open(const QString &role, const QString &password,
            const std::function<void(QSqlDatabase &db)> &body = {});

} // namespace RoleSession
