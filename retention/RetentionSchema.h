#pragma once

class QSqlDatabase;
class QString;

// The retention periods are applied by a function of the tables' owner, so that every desk's
// scheduled run may apply them, whoever is logged in, and nobody may apply more: the server takes
// the periods from the stored settings and refuses a cut-off they do not allow.
namespace RetentionSchema {

// Part of the set-up's step, after the roles exist. False with the server's error.
bool install(QSqlDatabase &db, QString *error);

} // namespace RetentionSchema
