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

const char *const chainRows = "SELECT id, hash_anterior, hash, %1 FROM Auditoria "
                              "WHERE id > :depois ORDER BY id";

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
    constexpr qint64 reportEvery = 5000;
    Check check;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A prepare asks the server too, and may wait for a lock as a statement does.
    const bool prepared = query.prepare(QString::fromLatin1(chainRows).arg(digestOf(QString())));
    query.bindValue(QStringLiteral(":depois"), afterId);
    if (!prepared || !query.exec()) {
        check.errorText = SqlStatement::textOf(query.lastError());
        return check;
    }
    check.readable = true;
    check.lastId = afterId;
    check.lastHash = afterHash;
    qint64 expectedId = afterId + 1;
    QString previousHash = afterHash; // null before the first row
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const QVariant storedPrevious = query.value(1);
        const QString hash = query.value(2).toString();
        ++check.checked;
        // A missing number is a removed row; a wrong link or digest is a changed one.
        const bool linked = storedPrevious.isNull() ? previousHash.isNull()
                                                    : storedPrevious.toString() == previousHash;
        if (id != expectedId || !linked || hash != query.value(3).toString()) {
            check.firstBroken = id;
            return check;
        }
        previousHash = hash;
        expectedId = id + 1;
        check.lastId = id;
        check.lastHash = hash;
        if (progress && check.checked % reportEvery == 0 && !progress(id)) {
            check.cancelled = true;
            return check;
        }
    }
    // The rows come one by one: the connection can fail after the first ones.
    if (query.lastError().type() != QSqlError::NoError) {
        check.readable = false;
        check.errorText = SqlStatement::textOf(query.lastError());
    }
    return check;
}

} // namespace AuditChain
