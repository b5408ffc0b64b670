#pragma once

#include <QJsonObject>
#include <QString>

// One entry of the audit trail as the program hands it over. The server adds the number, the
// time and the hash chain; Audit::append adds the desk's host name.
struct AuditEvent {
    QString operatorLogin; // who acted: the logged-in operator, or the login typed at the door
    QString action;        // one of AuditAction
    QString recordId;      // the record or account acted on; empty for none
    QJsonObject before;    // values before the change; empty for none (stored as NULL)
    QJsonObject after;     // values after the change; empty for none (stored as NULL)
};
