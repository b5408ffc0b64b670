#pragma once

#include "audit/AuditEvent.h"

#include <QJsonObject>
#include <QString>

class QSqlDatabase;

// The append-only audit trail, table Auditoria.
//
// An event is written in the same transaction as the change it describes, so that either both
// are stored or neither: open the transaction, make the change, call append() on the same
// connection, and commit only when every step succeeded (AuditedTransaction does this). A writer
// of visitor records does, inside its transaction:
//   insert  Audit::append(db, RecordAudit::inserted(login, record, jpeg))
//   update  read the row as it was (SELECT ... FOR UPDATE, photo digest through
//           RecordAudit::values), write, then RecordAudit::updated(login, before, after): only the
//           changed fields
//   delete  read the row as it was, delete, then RecordAudit::deleted(login, row)
//   exit    RecordAudit::departed(login, before, after)
//   export  RecordAudit::exported(login, rowCount, search), the search as the operator gave it
// Photos enter the trail only as their SHA-256, never as bytes.
namespace Audit {

// Adds the event on the connection's open transaction (or on its own when there is none). False
// when the server refused it; errorText then holds the server's message.
bool append(QSqlDatabase &db, const AuditEvent &event, QString *errorText = nullptr);

// The desk as every event stores it: its host name and the version of the program it runs,
// "portaria-1 (Zandrel 1.0.0)", for whoever supports it.
QString deskName();

struct Change {
    QJsonObject before;
    QJsonObject after;
};

// Only the keys whose values differ, each side with its own value; a key missing on one side
// is absent from that side.
Change changedFields(const QJsonObject &before, const QJsonObject &after);

} // namespace Audit
