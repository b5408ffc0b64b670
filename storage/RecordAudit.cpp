/*
 * Turns visitor records into JSON value sets and wraps those in audit events. A writer takes the
 * values of a row before and after its change and passes both to the event builder for that
 * change, which keeps the differences; an insert or a deletion fills one side alone. The builders
 * only return the event, so appending it within the right transaction is left to the caller. The
 * export is the exception, as it can also open and commit a transaction of its own.
 */
#include "storage/RecordAudit.h"

#include "audit/Audit.h"
#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "storage/AccessRecord.h"

#include <QCryptographicHash>
#include <QJsonValue>
#include <QSqlDatabase>

namespace {

// Looks in the full value sets, because an id equal on both sides is no part of the differences.
// The before side serves when after has none.
QString idOf(const QJsonObject &before, const QJsonObject &after)
{
    const QString id = after.value(QStringLiteral("id")).toString();
    return id.isEmpty() ? before.value(QStringLiteral("id")).toString() : id;
}

AuditEvent changeEvent(const QString &login, const QString &action, const QJsonObject &before,
                       const QJsonObject &after)
{
    const Audit::Change change = Audit::changedFields(before, after);
    return {login, action, idOf(before, after), change.before, change.after};
}

} // namespace

namespace RecordAudit {

QString photoDigest(const QByteArray &jpeg)
{
    // Hashing zero bytes would still give a 64-digit digest, and a record without a photo would
    // seem to have one.
    if (jpeg.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex());
}

QJsonObject values(const AccessRecord &record, const QByteArray &jpeg)
{
    return valuesWithDigest(record, photoDigest(jpeg));
}

QJsonObject valuesWithDigest(const AccessRecord &record, const QString &digest)
{
    // The key imagem stays present without a photo, with JSON null as its value.
    QJsonObject values{
        {QStringLiteral("id"), record.id},
        {QStringLiteral("nome"), record.nome},
        {QStringLiteral("telefone"), record.telefone},
        {QStringLiteral("email"), record.email},
        {QStringLiteral("placa"), record.placa},
        {QStringLiteral("modelo"), record.modelo},
        {QStringLiteral("data_entrada"), record.data_entrada},
        {QStringLiteral("data_saida"), record.data_saida},
        {QStringLiteral("status"), record.status},
        {QStringLiteral("imagem"),
         digest.isEmpty() ? QJsonValue() : QJsonValue(QStringLiteral("sha256:") + digest)},
    };
    // Whom the visit came to see, when it says: the events of a visit without stay as they were.
    const auto addText = [&values](const QString &name, const QString &text) {
        if (!text.isEmpty())
            values.insert(name, text);
    };
    addText(QStringLiteral("documento"), record.documento);
    addText(QStringLiteral("destino"), record.destino);
    addText(QStringLiteral("autorizado_por"), record.autorizado_por);
    // Zero means no authorization, which bindRecordFields likewise stores as NULL.
    if (record.autorizacao != 0)
        values.insert(QStringLiteral("autorizacao"), record.autorizacao);
    return values;
}

// Expects the record as stored, since a drawn insert may have settled on another id than the one
// sent.
AuditEvent inserted(const QString &login, const AccessRecord &record, const QByteArray &jpeg)
{
    return {login, AuditAction::recordInserted, record.id, {}, values(record, jpeg)};
}

AuditEvent updated(const QString &login, const QJsonObject &before, const QJsonObject &after)
{
    return changeEvent(login, AuditAction::recordUpdated, before, after);
}

AuditEvent deleted(const QString &login, const QJsonObject &row)
{
    return {login, AuditAction::recordDeleted, row.value(QStringLiteral("id")).toString(), row, {}};
}

AuditEvent departed(const QString &login, const QJsonObject &before, const QJsonObject &after)
{
    return changeEvent(login, AuditAction::departure, before, after);
}

AuditEvent exported(const QString &login, int rowCount, const QJsonObject &search)
{
    // The id stays empty because an export concerns no single record.
    return {login,
            AuditAction::exported,
            {},
            {},
            {{QStringLiteral("linhas"), rowCount}, {QStringLiteral("busca"), search}}};
}

bool appendExported(const QString &login, int rowCount, const QJsonObject &search, QString *error)
{
    // Guarded as every statement of the desk: a silent server ends it within a second.
    AuditedTransaction tx;
    // The commit is tried only once the event is appended.
    if (tx.append(exported(login, rowCount, search)) && tx.commit())
        return true;
    *error = tx.errorText();
    return false;
}

} // namespace RecordAudit
