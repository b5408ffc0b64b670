#pragma once

class QSqlDatabase;

// Table Auditoria with its triggers: append-only for every role, and hash-chained.
namespace AuditSchema {

// Run at every start; creates what is missing and renews the triggers. Failures are silent.
void create(QSqlDatabase &db);

} // namespace AuditSchema
