#pragma once

class QSqlDatabase;
class QString;
struct Settings;

// Opens the process-wide default connection from the settings, creates the tables and seeds an
// empty account table. On failure it has already shown the "Erro Crítico" box.
bool connectDatabase();

// Puts an open connection into the state that the statements rely on (the layout of the
// date-time texts). Runs right after every open, so a reconnect must call it again. On failure
// the server's error goes to `error`.
bool setUpSession(const QSqlDatabase &db, QString *error = nullptr);

// The schema and seeding step of connectDatabase, on the already open default connection.
// Failures are silent: later statements report their own.
void bootstrapSchema(const Settings &settings);
