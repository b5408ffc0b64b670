/*
 * Writes an audit event through one call of the server function zandrel_evento, and works out
 * which fields a change touched. append() binds the event's values, sending an empty record id or
 * JSON object as NULL, and runs the statement on the caller's connection. changedFields() needs no
 * database.
 */
#include "audit/Audit.h"

#include "database/PreparedStatement.h"
#include "database/SqlStatement.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSysInfo>
#include <QVariant>

namespace {

// Number, time and hash chain are the server's (trigger auditoria_encadear), and so is the name:
// the function stamps the account logged in, whatever the desk says.
const char *const insertEventName = "zandrel_audit_insert";
const char *const insertEvent =
    "SELECT zandrel_evento(:operador, :estacao, :acao, :registro, CAST(:antes AS jsonb), "
    "CAST(:depois AS jsonb))";

// An empty object becomes a null of type QString, so the event stores no state for that side
// instead of "{}".
QVariant jsonValue(const QJsonObject &object)
{
    if (object.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

namespace Audit {

QString deskName()
{
    // Built on the first call and kept, so a host renamed meanwhile shows its new name only after
    // a restart.
    static const QString name =
        QStringLiteral("%1 (Zandrel %2)")
            .arg(QSysInfo::machineHostName(), QStringLiteral(ZANDREL_VERSION));
    return name;
}

bool append(QSqlDatabase &db, const AuditEvent &event, QString *errorText)
{
    // Kept prepared: every write of the desk appends one.
    PreparedStatement insert(insertEventName, insertEvent);
    insert.bindValue(QStringLiteral(":operador"), event.operatorLogin);
    insert.bindValue(QStringLiteral(":estacao"), deskName());
    insert.bindValue(QStringLiteral(":acao"), event.action);
    insert.bindValue(QStringLiteral(":registro"), textOrNull(event.recordId));
    insert.bindValue(QStringLiteral(":antes"), jsonValue(event.before));
    insert.bindValue(QStringLiteral(":depois"), jsonValue(event.after));
    QSqlError error;
    if (insert.exec(db, false, &error))
        return true;
    if (errorText)
        *errorText = SqlStatement::textOf(error);
    return false;
}

// With before {a:1, b:2} and after {a:1, b:3, c:4} the result is before {b:2} and after {b:3,
// c:4}; equal objects give two empty ones.
Change changedFields(const QJsonObject &before, const QJsonObject &after)
{
    Change change;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        // contains() is asked as well, so a key holding null on one side and missing on the other
        // counts as changed.
        if (!after.contains(it.key()) || after.value(it.key()) != it.value())
            change.before.insert(it.key(), it.value());
    }
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            change.after.insert(it.key(), it.value());
    }
    return change;
}

} // namespace Audit
