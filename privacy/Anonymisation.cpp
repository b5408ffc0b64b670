/*
 * Counts the visits old enough to be anonymised and blanks those given by id, overwriting the
 * personal columns so that the rows themselves stay. cutoff makes the value that countOlderThan
 * binds. The count runs as a statement of its own, while the update belongs to the caller's
 * transaction and is left for the caller to commit.
 */
#include "privacy/Anonymisation.h"

#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"
#include "storage/AccessRecord.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace {

// A visit that still holds something of its visitor, so that a visit is anonymised only once; the
// server's retention (RetentionSchema) anonymises the same ones.
const char *const countOlder =
    "SELECT count(*) FROM ControleAcesso WHERE data_entrada < CAST(:corte AS TIMESTAMP) AND "
    "(nome IS DISTINCT FROM :anonimo OR COALESCE(telefone, '') <> '' OR "
    "COALESCE(email, '') <> '' OR COALESCE(placa, '') <> '' OR COALESCE(modelo, '') <> '' OR "
    "imagem IS NOT NULL OR documento IS NOT NULL OR autorizado_por IS NOT NULL)";

// The same values by id; the ids travel as one JSON array, which needs no quoting of its own.
const char *const anonymiseById =
    "UPDATE ControleAcesso SET nome = :anonimo, telefone = '', email = '', placa = '', "
    "modelo = '', foto_expirada = (foto_expirada OR COALESCE(octet_length(imagem), 0) > 0), "
    "imagem = NULL, documento = NULL, autorizado_por = NULL WHERE id IN (SELECT "
    "jsonb_array_elements_text(CAST(:ids AS jsonb))) "
    "RETURNING id";

} // namespace

namespace Anonymisation {

bool isAnonymised(const AccessRecord &record)
{
    // The name alone does not decide: a record with this name and a phone still holds personal
    // data. The photo is not looked at here, though countOlder does count a row with an image.
    return record.nome == anonymisedName && record.telefone.isEmpty() && record.email.isEmpty() &&
           record.placa.isEmpty() && record.modelo.isEmpty() && record.documento.isEmpty() &&
           record.autorizado_por.isEmpty();
}

QVariant cutoff(const QDateTime &now, int days)
{
    // Comparing a date with NULL is never true in SQL, so the count for such a period is 0. For 30
    // days, 2025-03-31 10:00:00 gives "2025-03-01 10:00:00".
    if (days <= 0)
        return QVariant(QMetaType::fromType<QString>());
    return now.addDays(-days).toString(RecordFormat::dateTimeFormat);
}

bool countOlderThan(const QVariant &cutoff, int *count, QString *error)
{
    SqlStatement select(countOlder, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":corte"), cutoff);
        query.bindValue(QStringLiteral(":anonimo"), anonymisedName);
    });
    // count(*) gives a row even when no visit matches, so a missing row is a failure too.
    if (!select.exec() || !select.query().next()) {
        *error = select.errorText();
        return false;
    }
    *count = select.query().value(0).toInt();
    return true;
}

bool anonymiseIds(AuditedTransaction &tx, const QStringList &ids, QStringList *anonymised)
{
    QSqlQuery query(tx.database());
    tx.prepare(query, anonymiseById);
    query.bindValue(QStringLiteral(":anonimo"), anonymisedName);
    // An empty list travels as "[]", matches no visit and still succeeds.
    query.bindValue(
        QStringLiteral(":ids"),
        QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact)));
    if (!tx.run(query))
        return false;
    anonymised->clear();
    // An id given twice comes back once, and the order is the server's, not that of ids.
    while (query.next())
        *anonymised << query.value(0).toString();
    return true;
}

} // namespace Anonymisation
