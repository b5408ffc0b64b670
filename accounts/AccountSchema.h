#pragma once

class QSqlDatabase;

// What the operator accounts need beyond the columns of Usuarios that earlier versions created:
// the active and must-change flags, and the table of failed logins.
namespace AccountSchema {

// Run at every start, before the seeding; failures are silent.
void create(QSqlDatabase &db);

} // namespace AccountSchema
