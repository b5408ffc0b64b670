#pragma once

#include <QStringList>

// `Zandrel --upgrade-schema [DESK_LOGIN...]`: the set-up's step, run by the server's
// administrator. It connects with the desk's settings, except for the login: ZANDREL_DB_USER
// names the administrator's, whose password comes from ZANDREL_DB_PASSWORD, PGPASSWORD or libpq's
// password file, never from the desk's file. The desk logins given (by default the login of the
// desk's settings file) join the desks' group. Prints what it did; 0 when it worked.
namespace SchemaUpgrade {

int run(const QStringList &deskLogins);

} // namespace SchemaUpgrade
