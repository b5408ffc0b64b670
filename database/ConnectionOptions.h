#pragma once

#include <QString>

class QSqlDatabase;
struct Settings;

namespace ConnectionOptions {

// What every connection of the program asks of libpq before the settings' own options: a
// connection attempt gives up after 2 s per host (libpq's shortest), and a statement on a link
// that stopped acknowledging fails after about a second instead of hanging.
extern const char *const timeouts;
// The search path every session of the program has.
extern const char *const fixedNames;

// The options handed to the driver: the port list, the timeouts, the fixed names, then the
// settings' options,
// which win over the timeouts because libpq takes the last value of a repeated name.
QString forSettings(const Settings &settings);

// Sets host list, database, user, password and options of `db`. The port is never set on its
// own: the driver takes one number only, and a list of one per host goes in the options.
void configure(QSqlDatabase &db, const Settings &settings);

} // namespace ConnectionOptions
