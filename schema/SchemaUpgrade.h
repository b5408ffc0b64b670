#pragma once

#include <QStringList>

// `Zandrel --upgrade-schema [--close-password-migration] [DESK_LOGIN...]`: the set-up's step, run
// by the server's administrator. It connects with the desk's settings, except for the login:
// ZANDREL_DB_USER names the administrator's, whose password comes from ZANDREL_DB_PASSWORD,
// PGPASSWORD or libpq's password file, never from the desk's file. The desk logins given (by
// default the login of the desk's settings file) join the desks' group. An empty account table gets
// its first administrator, whose password is ZANDREL_ADMIN_PASSWORD. --close-password-migration
// ends the way by which an earlier version's passwords move to the accounts' roles at their next
// login. Prints what it did and which accounts still wait; 0 when it worked.
namespace SchemaUpgrade {

int run(const QStringList &arguments);

} // namespace SchemaUpgrade
