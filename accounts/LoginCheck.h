#pragma once

#include "database/StoreResult.h"

#include <QString>

// The check of a login and its password against the account table, with the throttle and the
// audit trail's trace of every attempt. It shows nothing: the login dialog tells the outcome.
namespace LoginCheck {

struct Result : StoreResult {
    // On success: the account's name and profile, and whether its password must be changed
    // before the main window opens.
    QString name;
    QString profile;
    bool mustChange = false;
};

// The password never travels to the database: the stored hash is checked here. A legacy
// plain-text password is replaced by its hash on its first use.
Result verify(const QString &login, const QString &password);

} // namespace LoginCheck
