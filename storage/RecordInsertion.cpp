#include "storage/RecordInsertion.h"

#include "audit/Audit.h"
#include "audit/AuditedWrite.h"
#include "database/PreparedStatement.h"
#include "database/SqlStatement.h"
#include "storage/RecordAudit.h"
#include "storage/RecordBinding.h"
#include "storage/RecordColumns.h"
#include "storage/RecordId.h"
#include "storage/StoredRecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The visit's own columns of a row stored already, beside those of the earlier version.
#define ZANDREL_SAME_VISIT                                                                         \
    "AND documento IS NOT DISTINCT FROM :documento "                                               \
    "AND unidade IS NOT DISTINCT FROM CAST(:unidade AS INTEGER) "                                  \
    "AND autorizado_por IS NOT DISTINCT FROM :autorizado_por "                                     \
    "AND autorizacao IS NOT DISTINCT FROM CAST(:autorizacao AS INTEGER)"

const char *const insertAsGiven =
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status, imagem, chave, documento, unidade, autorizado_por, autorizacao) "
    "VALUES (:id, :nome, :telefone, :email, :placa, :modelo, "
    "CAST(:data_entrada AS TIMESTAMP), CAST(:data_saida AS TIMESTAMP), :status, :imagem, "
    "CAST(:chave AS UUID), :documento, CAST(:unidade AS INTEGER), :autorizado_por, "
    "CAST(:autorizacao AS INTEGER)) "
    "RETURNING " ZANDREL_RECORD_COLUMNS;

// The drawn number :number when it is free; else the first free number in the window after it,
// split in two ranges where it wraps past the end of the drawn space; else the number after the
// largest in use, at least :space. A free number in a range is the first where the taken
// numbers, read in order through the index on them (RecordIndexes.cpp, same expression and
// predicate), stop counting up one by one; when the taken ones run on without a gap, the number
// after them. Every part reads at most the window's numbers.
const char *const insertWithFreeNumber =
    "WITH d AS (SELECT n, n + 1 AS lo1, "
    "CASE WHEN n < s THEN LEAST(n + w, s - 1) ELSE n + w END AS hi1, "
    "CAST(0 AS BIGINT) AS lo2, CASE WHEN n < s THEN n + w - s ELSE -1 END AS hi2, s "
    "FROM (SELECT CAST(:number AS BIGINT) AS n, CAST(:window AS BIGINT) AS w, "
    "CAST(:space AS BIGINT) AS s) p), "
    "chosen AS (SELECT COALESCE("
    "CASE WHEN NOT EXISTS (SELECT 1 FROM ControleAcesso WHERE id = '#TX-' || d.n) THEN d.n END, "
    "(SELECT d.lo1 + t.k FROM (SELECT CAST(substr(id, 5) AS BIGINT) AS num, "
    "row_number() OVER (ORDER BY CAST(substr(id, 5) AS BIGINT)) - 1 AS k FROM ControleAcesso "
    "WHERE id ~ '^#TX-(0|[1-9][0-9]{0,17})$' "
    "AND CAST(substr(id, 5) AS BIGINT) BETWEEN d.lo1 AND d.hi1) t "
    "WHERE t.num <> d.lo1 + t.k LIMIT 1), "
    "(SELECT d.lo1 + count(*) FROM ControleAcesso WHERE id ~ '^#TX-(0|[1-9][0-9]{0,17})$' "
    "AND CAST(substr(id, 5) AS BIGINT) BETWEEN d.lo1 AND d.hi1 "
    "HAVING d.lo1 + count(*) <= d.hi1), "
    "(SELECT d.lo2 + t.k FROM (SELECT CAST(substr(id, 5) AS BIGINT) AS num, "
    "row_number() OVER (ORDER BY CAST(substr(id, 5) AS BIGINT)) - 1 AS k FROM ControleAcesso "
    "WHERE id ~ '^#TX-(0|[1-9][0-9]{0,17})$' "
    "AND CAST(substr(id, 5) AS BIGINT) BETWEEN d.lo2 AND d.hi2) t "
    "WHERE t.num <> d.lo2 + t.k LIMIT 1), "
    "(SELECT d.lo2 + count(*) FROM ControleAcesso WHERE id ~ '^#TX-(0|[1-9][0-9]{0,17})$' "
    "AND CAST(substr(id, 5) AS BIGINT) BETWEEN d.lo2 AND d.hi2 "
    "HAVING d.lo2 + count(*) <= d.hi2), "
    "(SELECT GREATEST(max(CAST(substr(id, 5) AS BIGINT)) + 1, d.s) FROM ControleAcesso "
    "WHERE id ~ '^#TX-(0|[1-9][0-9]{0,17})$')) AS n FROM d) "
    "INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, data_entrada, "
    "data_saida, status, imagem, chave, documento, unidade, autorizado_por, autorizacao) "
    "SELECT '#TX-' || chosen.n, :nome, :telefone, :email, "
    ":placa, :modelo, CAST(:data_entrada AS TIMESTAMP), CAST(:data_saida AS TIMESTAMP), :status, "
    ":imagem, CAST(:chave AS UUID), :documento, CAST(:unidade AS INTEGER), :autorizado_por, "
    "CAST(:autorizacao AS INTEGER) FROM chosen "
    "WHERE NOT (CAST(:again AS BOOLEAN) AND EXISTS (SELECT 1 FROM ControleAcesso "
    "WHERE id ~ '^#TX-(0|[1-9][0-9]{0,17})$' AND nome IS NOT DISTINCT FROM :nome "
    "AND telefone IS NOT DISTINCT FROM :telefone AND email IS NOT DISTINCT FROM :email "
    "AND placa IS NOT DISTINCT FROM :placa AND modelo IS NOT DISTINCT FROM :modelo "
    "AND data_entrada IS NOT DISTINCT FROM CAST(:data_entrada AS TIMESTAMP) "
    "AND data_saida IS NOT DISTINCT FROM CAST(:data_saida AS TIMESTAMP) "
    "AND status IS NOT DISTINCT FROM :status AND imagem IS NOT DISTINCT FROM "
    ":imagem " ZANDREL_SAME_VISIT ")) "
    "RETURNING " ZANDREL_RECORD_COLUMNS;

// Both inserts are kept prepared on each connection, their photo sent as bytes; the drawn one,
// which runs for every save, is planned once for any number (the same index scans whatever the
// numbers). Both return texts, whose type no change of a column's length alters: a kept
// statement fails once its result type changes.
const char *const givenInsertName = "zandrel_insert_given";
const char *const drawnInsertName = "zandrel_insert_drawn";

// The row stored under the id sent, or for a drawn one under any drawn number, that is exactly
// the record, photo bytes included: after a reconnect the insert runs again, and a first run
// that reached the server stored it.
const char *const sameRowStored =
    "SELECT " ZANDREL_RECORD_COLUMNS " FROM ControleAcesso "
    "WHERE (id = :id OR (CAST(:drawn AS BOOLEAN) AND id ~ '^#TX-(0|[1-9][0-9]{0,17})$')) "
    "AND nome IS NOT DISTINCT FROM :nome "
    "AND telefone IS NOT DISTINCT FROM :telefone AND email IS NOT DISTINCT FROM :email "
    "AND placa IS NOT DISTINCT FROM :placa AND modelo IS NOT DISTINCT FROM :modelo "
    "AND data_entrada IS NOT DISTINCT FROM CAST(:data_entrada AS TIMESTAMP) "
    "AND data_saida IS NOT DISTINCT FROM CAST(:data_saida AS TIMESTAMP) "
    "AND status IS NOT DISTINCT FROM :status AND imagem IS NOT DISTINCT FROM "
    ":imagem " ZANDREL_SAME_VISIT " LIMIT 1";
#undef ZANDREL_SAME_VISIT

// The row stored under the desk's key for this visit.
const char *const storedUnderKey =
    "SELECT " ZANDREL_RECORD_COLUMNS " FROM ControleAcesso WHERE chave = CAST(:chave AS UUID)";

// SQLSTATE of a unique violation: of the id, or of the key of a visit stored already.
const QString uniqueViolation = QStringLiteral("23505");

// Another desk may take the chosen number between the choice and the insert.
constexpr int maxAttempts = 5;

// The row a first run stored, when there is one.
bool findLanded(const AccessRecord &record, bool drawn, AccessRecord *stored)
{
    SqlStatement check(sameRowStored, [&](QSqlQuery &query) {
        bindRecordFields(query, record);
        query.bindValue(QStringLiteral(":drawn"), drawn);
    });
    if (!check.exec() || !check.query().next())
        return false;
    *stored = storedRecord(check.query());
    return true;
}

// Whether the row with the key is stored, when the server could be asked (asked).
bool findByKey(const QString &key, AccessRecord *stored, bool *asked)
{
    SqlStatement check(storedUnderKey,
                       [&](QSqlQuery &query) { query.bindValue(QStringLiteral(":chave"), key); });
    *asked = check.exec();
    if (!*asked || !check.query().next())
        return false;
    *stored = storedRecord(check.query());
    return true;
}

} // namespace

namespace RecordInsertion {

const QString notStoredText =
    QStringLiteral("a conexão caiu durante a confirmação, e o cadastro não foi gravado");

bool insert(const AccessRecord &record, const QString &login, AccessRecord *stored, QString *error,
            bool *uncertain, QByteArray *photo, const QUuid &visitKey, const Before &before,
            const QJsonObject &eventExtra, QString *sqlState)
{
    const QString key =
        (visitKey.isNull() ? QUuid::createUuid() : visitKey).toString(QUuid::WithoutBraces);
    if (uncertain)
        *uncertain = false;
    const bool drawn = RecordId::isDrawn(record.id);
    // Encoded once: the digest in the trail is of the very bytes stored.
    const QByteArray jpeg = RecordFormat::encodePhoto(record.imagem);
    if (photo)
        *photo = jpeg;
    bool inserted = false;
    // The body of the run again after a reconnect reads it as retried.
    const AuditedWrite *self = nullptr;
    AuditedWrite write([&](QSqlDatabase &db, QSqlError *failure) {
        inserted = false;
        if (before && !before(db, failure))
            return false;
        PreparedStatement insert(drawn ? drawnInsertName : givenInsertName,
                                 drawn ? insertWithFreeNumber : insertAsGiven);
        bindRecordFields(insert, record, PhotoUpdate::Keep);
        insert.bindValue(QStringLiteral(":imagem"), jpeg);
        insert.bindValue(QStringLiteral(":chave"), key);
        if (drawn) {
            insert.bindValue(QStringLiteral(":number"), RecordId::number(record.id));
            insert.bindValue(QStringLiteral(":window"), searchWindow);
            insert.bindValue(QStringLiteral(":space"), drawnSpace);
            insert.bindValue(QStringLiteral(":again"), self->retried());
        }
        if (!insert.exec(db, drawn, failure))
            return false;
        // A drawn insert run again stores nothing when the same record is stored already.
        if (insert.rows() == 0)
            return true;
        *stored = storedRecord(insert);
        inserted = true;
        QString text;
        AuditEvent event = RecordAudit::inserted(login, *stored, jpeg);
        for (auto it = eventExtra.constBegin(); it != eventExtra.constEnd(); ++it)
            event.after.insert(it.key(), it.value());
        if (Audit::append(db, event, &text))
            return true;
        *failure = QSqlError(QString(), text, QSqlError::StatementError);
        return false;
    });
    self = &write;
    for (int attempt = 1;; ++attempt) {
        if (write.exec()) {
            if (inserted)
                return true;
            if (findLanded(record, drawn, stored))
                return true;
            *error = QStringLiteral("o registro não foi gravado");
            return false;
        }
        // A first run may have stored it, its answer lost: the key tells, whatever broke.
        bool asked = false;
        if (findByKey(key, stored, &asked))
            return true;
        if (write.uncertain() && asked) {
            *error = notStoredText;
            return false;
        }
        if (uncertain)
            *uncertain = write.uncertain();
        const bool taken = write.error().nativeErrorCode() == uniqueViolation;
        // Run again, an insert under the id sent meets the same record when it is stored already.
        if (taken && write.retried() && !drawn && findLanded(record, drawn, stored))
            return true;
        *error = write.errorText();
        if (sqlState)
            *sqlState = write.error().nativeErrorCode();
        if (!drawn || !taken || attempt >= maxAttempts)
            return false;
    }
}

} // namespace RecordInsertion
