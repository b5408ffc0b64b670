#pragma once

class QSqlDatabase;
class QString;

// Table Auditoria with its triggers: append-only for every role, and hash-chained.
namespace AuditSchema {

// Run at every start; creates what is missing and renews the triggers. Failures are silent.
void create(QSqlDatabase &db);

// The set-up's part: the server writes the event of a change of ControleAcesso or Usuarios that
// came without one. False, with the server's error, when a step fails.
bool watchDirectChanges(QSqlDatabase &db, QString *error);

// The set-up's part for the audit window's search: pg_trgm and the indexes of the searched text
// and of the actions. False, with the server's error, when a step fails.
bool createSearchIndexes(QSqlDatabase &db, QString *error);

} // namespace AuditSchema
