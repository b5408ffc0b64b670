#pragma once

#include <QSqlDatabase>
#include <QString>

// Visitors announced by a resident: table Autorizacoes, the owner's. Every operator reads them,
// enters one (the server names who did and when) and revokes one with a reason; no desk role
// deletes one or marks it used. Whether one holds at a time is the server's function
// zandrel_autorizacao_vale, so that every desk and the insert's own check agree.
namespace ExpectedSchema {

// After the units' step (an authorisation names a unit and a resident).
bool install(QSqlDatabase &db, QString *error);

} // namespace ExpectedSchema
