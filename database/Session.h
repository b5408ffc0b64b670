#pragma once

class QSqlDatabase;
class QString;

// Puts an open connection into the state that the statements rely on (the layout of the
// date-time texts). Connection runs it right after every open of the default connection, the
// first and each reconnect. On failure the server's error goes to `error`.
bool setUpSession(const QSqlDatabase &db, QString *error = nullptr);
