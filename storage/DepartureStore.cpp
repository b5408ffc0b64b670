#include "storage/DepartureStore.h"

#include "storage/SqlStatement.h"
#include "storage/StoredRecord.h"
#include "storage/VisitStatus.h"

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

Outcome record(const QString &id, const QString &exitTime, AccessRecord *stored, QString *errorText)
{
    SqlStatement departure(departureStatement, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":data_saida"), exitTime);
        query.bindValue(QStringLiteral(":status"), VisitStatus::departed);
        query.bindValue(QStringLiteral(":id"), id);
    });
    if (!departure.exec()) {
        *errorText = departure.errorText();
        return Outcome::Failed;
    }
    if (!departure.query().next())
        return Outcome::Vanished;
    *stored = storedRecord(departure.query());
    return Outcome::Recorded;
}

} // namespace DepartureStore
