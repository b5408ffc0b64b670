#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstddef>

// A feature's part of the set-up: its statements in turn on db, up to the first that fails, whose
// server text goes to error.
bool runSchemaSteps(QSqlDatabase &db, const char *const *steps, std::size_t count, QString *error);

template <std::size_t Count>
bool runSchemaSteps(QSqlDatabase &db, const char *const (&steps)[Count], QString *error)
{
    return runSchemaSteps(db, steps, Count, error);
}
