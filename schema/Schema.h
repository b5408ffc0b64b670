#pragma once

class QSqlDatabase;
class QString;
struct Settings;

// The schema step of the start (tables, columns, indexes, triggers), on an open connection: each
// feature's part in turn. False, with the server's error in `error`, when a table is missing
// afterwards. An index that cannot be created is only logged.
bool createSchema(const QSqlDatabase &db, QString *error = nullptr);
// The schema and seeding step of the start, on the already open default connection. False as
// createSchema; seeding failures are silent: the login reports a missing account as refused.
bool bootstrapSchema(const Settings &settings, QString *error = nullptr);
