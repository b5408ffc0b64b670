#pragma once

#include "storage/AccessRecord.h"

#include <QString>
#include <QVariant>

// Each test program works in a database of its own on the suite's server, so that programs can
// run in parallel, and every test case starts from clean tables.
namespace TestDatabase {

// Creates (anew) the database `name` and points the program's settings at it.
void useOwnDatabase(const QString &name);
// Opens the default connection through the program's own connectDatabase().
bool connect();
// Closes and removes the default connection, as before the program's start.
void disconnect();
// Drops both tables and bootstraps them again: empty records, the two seeded accounts.
void reset();
// Drops both tables without creating them again.
void dropTables();

// One statement on the default connection; fails the running test when it fails.
bool exec(const QString &sql, const QVariantMap &values = {});
QVariant scalar(const QString &sql, const QVariantMap &values = {});

// A row of ControleAcesso written directly, with photo bytes as given (may be null or junk).
void insertRow(const AccessRecord &record, const QVariant &photoBytes);

QString adminPassword();
QString operatorPassword();

} // namespace TestDatabase
