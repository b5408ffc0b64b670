#pragma once

#include "storage/AccessRecord.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Each test program works in a database of its own on the suite's server, so that programs can
// run in parallel, and every test case starts from clean tables.
namespace TestDatabase {

// Creates (anew) the database `name` and points the program's settings at it.
void useOwnDatabase(const QString &name);
// Removes the database `name` from the server, if it is there.
void dropDatabase(const QString &name);
// Opens a connection of this name to `database` on the settings' server, as the settings' user
// or, when given, as another role with its password; the caller removes it.
QSqlDatabase openConnection(const QString &connection, const QString &database,
                            const QString &user = QString(), const QString &password = QString());
// Opens the default connection through the program's own start (DatabaseStartUp), whose
// failure goes to the log.
bool connect();
// Closes and removes the default connection, as before the program's start.
void disconnect();
// Drops every table of the program and bootstraps them again: empty records, the two seeded
// accounts, an empty audit trail, no failed logins and no desk settings.
void reset();
// The server's clock on the desk's wall (its time in the desk's zone), read apart from the
// program's own reading of it.
QDateTime serverWallClock();
// Drops every table of the program without creating them again.
void dropTables();

// A login role of the suite's server with this password, made anew (a left-over one is dropped
// first), and its removal with whatever rights it was given. The name and the password are the
// test's own constants, written into the statement as DDL takes no bound values.
bool createLoginRole(const QString &role, const QString &password);
void dropLoginRole(const QString &role);

// One statement on the default connection; fails the running test when it fails.
bool exec(const QString &sql, const QVariantMap &values = {});
QVariant scalar(const QString &sql, const QVariantMap &values = {});
// The same as the schema's owner, whom the tables' guards let change what no desk may (a
// parcel's time received, for a fixture).
bool execAsOwner(const QString &sql, const QVariantMap &values = {});

// A NULL value for the photo column.
QVariant nullPhoto();
// A row of ControleAcesso written directly, with photo bytes as given (may be null or junk).
void insertRow(const AccessRecord &record, const QVariant &photoBytes = nullPhoto());
// The value of a column, or of an SQL expression over the columns, in the row with this id.
QVariant column(const QString &expression, const QString &id);
// How many rows ControleAcesso holds.
int recordCount();
// The id of the row with this name.
QString idOf(const QString &nome);
// Everything stored, photo bytes by their digest, in one text to compare before and after.
QString contents();

QString adminPassword();
QString operatorPassword();

} // namespace TestDatabase
