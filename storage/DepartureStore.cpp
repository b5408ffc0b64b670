#include "storage/DepartureStore.h"

#include "storage/StoredRecord.h"
#include "storage/VisitStatus.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Two columns only: whatever else another desk changed meanwhile stays as it stored it. The
// row comes back as stored, to be shown in place.
const char *const departureStatement =
    "UPDATE ControleAcesso SET data_saida = CAST(:data_saida AS TIMESTAMP), status = :status "
    "WHERE id = :id "
    "RETURNING id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status";

} // namespace

namespace DepartureStore {

Outcome record(const QString &id, const QString &exitTime, AccessRecord *stored, QSqlError *error)
{
    QSqlQuery query;
    // The driver reports a statement that the server refused to prepare with an error of its
    // own at execution; the server's error from preparing is the real one.
    if (!query.prepare(QString::fromLatin1(departureStatement))) {
        *error = query.lastError();
        return Outcome::Failed;
    }
    query.bindValue(QStringLiteral(":data_saida"), exitTime);
    query.bindValue(QStringLiteral(":status"), VisitStatus::departed);
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        *error = query.lastError();
        return Outcome::Failed;
    }
    if (!query.next())
        return Outcome::Vanished;
    *stored = storedRecord(query);
    return Outcome::Recorded;
}

} // namespace DepartureStore
