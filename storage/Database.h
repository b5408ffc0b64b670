#pragma once

class QSqlDatabase;
class QString;
struct Settings;

// Opens the process-wide default connection from the settings, creates the tables and seeds an
// empty account table. When it cannot connect or the tables are missing it has already shown
// the "Erro Crítico" box, and returns false.
bool connectDatabase();

// Puts an open connection into the state that the statements rely on (the layout of the
// date-time texts). Connection runs it right after every open of the default connection, the
// first and each reconnect. On failure the server's error goes to `error`.
bool setUpSession(const QSqlDatabase &db, QString *error = nullptr);

// The schema step of connectDatabase (tables, columns, indexes, triggers), on an open connection.
// False, with the server's error in `error`, when a table is missing afterwards. An index that
// cannot be created is only logged.
bool createSchema(const QSqlDatabase &db, QString *error = nullptr);

// The schema and seeding step of connectDatabase, on the already open default connection.
// False as createSchema; seeding failures are silent: the login reports a missing account as
// refused.
bool bootstrapSchema(const Settings &settings, QString *error = nullptr);
