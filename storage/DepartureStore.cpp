#include "storage/DepartureStore.h"

#include "audit/Audit.h"
#include "audit/AuditedWrite.h"
#include "storage/RecordAudit.h"
#include "storage/StoredRecord.h"
#include "storage/VisitStatus.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// What the departure changes, as it was, locked until the departure and its audit event commit.
const char *const beforeStatement =
    "SELECT data_saida::text AS data_saida, status FROM ControleAcesso WHERE id = :id FOR UPDATE";

// Two columns only: whatever else another desk changed meanwhile stays as it stored it. The
// row comes back as stored, to be shown in place.
const char *const departureStatement =
    "UPDATE ControleAcesso SET data_saida = CAST(:data_saida AS TIMESTAMP), status = :status "
    "WHERE id = :id "
    "RETURNING id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status";

} // namespace

namespace DepartureStore {

Outcome record(const QString &login, const QString &id, const QString &exitTime,
               AccessRecord *stored, QString *errorText)
{
    bool found = false;
    // The departure and its audit event are stored together or not at all.
    AuditedWrite departure([&](QSqlDatabase &db, QSqlError *error) {
        QSqlQuery before(db);
        if (!before.prepare(QLatin1String(beforeStatement))) {
            *error = before.lastError();
            return false;
        }
        before.bindValue(QStringLiteral(":id"), id);
        if (!before.exec()) {
            *error = before.lastError();
            return false;
        }
        found = before.next();
        if (!found)
            return true;
        const QJsonObject was{{QStringLiteral("id"), id},
                              {QStringLiteral("data_saida"), before.value(0).toString()},
                              {QStringLiteral("status"), before.value(1).toString()}};

        QSqlQuery update(db);
        if (!update.prepare(QLatin1String(departureStatement))) {
            *error = update.lastError();
            return false;
        }
        update.bindValue(QStringLiteral(":data_saida"), exitTime);
        update.bindValue(QStringLiteral(":status"), VisitStatus::departed);
        update.bindValue(QStringLiteral(":id"), id);
        if (!update.exec()) {
            *error = update.lastError();
            return false;
        }
        found = update.next();
        if (!found)
            return true;
        *stored = storedRecord(update);
        const QJsonObject now{{QStringLiteral("id"), id},
                              {QStringLiteral("data_saida"), stored->data_saida},
                              {QStringLiteral("status"), stored->status}};
        QString text;
        if (!Audit::append(db, RecordAudit::departed(login, was, now), &text)) {
            *error = QSqlError(QString(), text, QSqlError::StatementError);
            return false;
        }
        return true;
    });
    if (!departure.exec()) {
        *errorText = departure.errorText();
        return Outcome::Failed;
    }
    return found ? Outcome::Recorded : Outcome::Vanished;
}

} // namespace DepartureStore
