#pragma once

#include "database/StoreResult.h"

#include <QString>

// The check of a login and its password by the server, with the throttle and the audit trail's
// trace of every attempt. It shows nothing: the login dialog tells the outcome.
namespace LoginCheck {

struct Result : StoreResult {
    // On success: the account's name and profile, and whether its password must be changed
    // before the main window opens.
    QString name;
    QString profile;
    bool mustChange = false;
};

// The server checks the password (SCRAM) as the account's role logs in; from then on the desk
// works as that role, unless its own login is a superuser's. An earlier version's password moves
// to the role on its first use.
Result verify(const QString &login, const QString &password);

} // namespace LoginCheck
