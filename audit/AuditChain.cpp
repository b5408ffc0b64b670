#include "audit/AuditChain.h"

#include "database/SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The hashed content of a row: every column but the hash itself, as a JSON array (jsonb's text
// form is canonical), the time in UTC. %1 is "NEW." in the trigger and empty in the check.
const char *const rowDigest =
    "encode(sha256(convert_to(jsonb_build_array(%1id, "
    "to_char(%1momento AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), "
    "%1operador, %1estacao, %1acao, %1registro, %1antes, %1depois, %1hash_anterior)::text, "
    "'UTF8')), 'hex')";

// The number follows the last row's under the lock, so that number order is chain order; the
// table is named by the trigger's own relation, whatever the caller's search path.
const char *const chainFunction =
    "CREATE OR REPLACE FUNCTION auditoria_encadear() RETURNS trigger LANGUAGE plpgsql AS $$\n"
    "DECLARE\n"
    "    ultimo_id BIGINT;\n"
    "    ultimo_hash TEXT;\n"
    "BEGIN\n"
    "    PERFORM pg_advisory_xact_lock(7305961442350817345);\n"
    "    EXECUTE format('SELECT id, hash FROM %I.%I ORDER BY id DESC LIMIT 1', TG_TABLE_SCHEMA,\n"
    "                   TG_TABLE_NAME) INTO ultimo_id, ultimo_hash;\n"
    "    NEW.id := COALESCE(ultimo_id, 0) + 1;\n"
    "    NEW.momento := clock_timestamp();\n"
    "    NEW.hash_anterior := ultimo_hash;\n"
    "    NEW.hash := %1;\n"
    "    RETURN NEW;\n"
    "END\n"
    "$$";

const char *const chainTrigger =
    "CREATE OR REPLACE TRIGGER auditoria_encadear BEFORE INSERT ON Auditoria "
    "FOR EACH ROW EXECUTE FUNCTION auditoria_encadear()";

// Also in replica mode (session_replication_role), where ordinary triggers stay silent.
const char *const chainAlways = "ALTER TABLE Auditoria ENABLE ALWAYS TRIGGER auditoria_encadear";

// One stretch of the trail checked on the server, which sends back only its verdict: the rows
// after :desde up to :ate, the first of them linked to the row checked last (:anterior, whose
// hash is :hash_anterior, null before the first row). A row fits when its number follows the one
// before, it links to that one's hash and its own hash is its content's digest. The verdict: the
// first row that does not fit, the rows looked at up to it (all of them when none), and the last
// row with its hash.
const char *const chainStretch =
    "WITH c AS MATERIALIZED (SELECT id, hash, "
    "id = CASE WHEN row_number() OVER w = 1 THEN CAST(:anterior AS BIGINT) ELSE lag(id) OVER w "
    "END + 1 "
    "AND hash_anterior IS NOT DISTINCT FROM CASE WHEN row_number() OVER w = 1 THEN "
    "CAST(:hash_anterior AS TEXT) ELSE lag(hash) OVER w END "
    "AND hash = %1 AS cabe "
    "FROM Auditoria WHERE id > :desde AND id <= :ate WINDOW w AS (ORDER BY id)), "
    "q AS (SELECT min(id) AS quebrado FROM c WHERE cabe IS NOT TRUE) "
    "SELECT (SELECT quebrado FROM q), "
    "(SELECT count(*) FROM c WHERE (SELECT quebrado FROM q) IS NULL OR id <= (SELECT quebrado "
    "FROM q)), "
    "(SELECT id FROM c ORDER BY id DESC LIMIT 1), (SELECT hash FROM c ORDER BY id DESC LIMIT 1)";
// The newest row when the check begins: rows written after it are the next check's.
const char *const newestRow = "SELECT COALESCE(max(id), 0) FROM Auditoria";

QString digestOf(const QString &prefix)
{
    return QString::fromLatin1(rowDigest).arg(prefix);
}

} // namespace

namespace AuditChain {

void install(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QString::fromLatin1(chainFunction).arg(digestOf(QStringLiteral("NEW."))));
    query.exec(QString::fromLatin1(chainTrigger));
    query.exec(QString::fromLatin1(chainAlways));
}

Check verify(QSqlDatabase &db)
{
    return verifyAfter(db, 0, QString());
}

Check verifyAfter(QSqlDatabase &db, qint64 afterId, const QString &afterHash,
                  const Progress &progress)
{
    // Rows the server checks at a time: the progress is told, and may stop the check, after
    // each stretch.
    constexpr qint64 stretch = 10000;
    Check check;
    check.lastId = afterId;
    check.lastHash = afterHash;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QString::fromLatin1(newestRow)) || !query.next()) {
        check.errorText = SqlStatement::textOf(query.lastError());
        return check;
    }
    const qint64 newest = query.value(0).toLongLong();
    // A prepare asks the server too, and may wait for a lock as a statement does.
    if (!query.prepare(QString::fromLatin1(chainStretch).arg(digestOf(QString())))) {
        check.errorText = SqlStatement::textOf(query.lastError());
        return check;
    }
    check.readable = true;
    for (qint64 from = afterId; from < newest; from += stretch) {
        query.bindValue(QStringLiteral(":anterior"), check.lastId);
        query.bindValue(QStringLiteral(":hash_anterior"),
                        check.lastHash.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                : QVariant(check.lastHash));
        query.bindValue(QStringLiteral(":desde"), from);
        query.bindValue(QStringLiteral(":ate"), from + stretch);
        if (!query.exec() || !query.next()) {
            check.readable = false;
            check.errorText = SqlStatement::textOf(query.lastError());
            return check;
        }
        check.checked += query.value(1).toLongLong();
        // A missing number is a removed row; a wrong link or digest is a changed one.
        if (!query.value(0).isNull()) {
            check.firstBroken = query.value(0).toLongLong();
            return check;
        }
        // A stretch without rows (all of them removed) leaves the last row checked as it was;
        // the next row after it then does not fit.
        if (!query.value(2).isNull()) {
            check.lastId = query.value(2).toLongLong();
            check.lastHash = query.value(3).toString();
        }
        query.finish();
        if (progress && !progress(qMin(from + stretch, newest))) {
            check.cancelled = true;
            return check;
        }
    }
    return check;
}

} // namespace AuditChain
