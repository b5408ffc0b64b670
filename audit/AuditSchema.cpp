#include "audit/AuditSchema.h"

#include "audit/AuditChain.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Number, time and hashes are filled in by the chain trigger.
const char *const createTable =
    "CREATE TABLE IF NOT EXISTS Auditoria (id BIGINT PRIMARY KEY, momento TIMESTAMPTZ NOT NULL, "
    "operador TEXT NOT NULL, estacao TEXT NOT NULL, acao TEXT NOT NULL, registro TEXT, "
    "antes JSONB, depois JSONB, hash_anterior TEXT, hash TEXT NOT NULL)";

const char *const guardFunction =
    "CREATE OR REPLACE FUNCTION auditoria_somente_insercao() RETURNS trigger "
    "LANGUAGE plpgsql AS $$\n"
    "BEGIN\n"
    "    RAISE EXCEPTION 'A tabela Auditoria aceita apenas inclusões (% recusado).', TG_OP\n"
    "        USING ERRCODE = 'insufficient_privilege';\n"
    "END\n"
    "$$";

// Statement level, so that even a statement touching no row is refused.
const char *const guardTrigger = "CREATE OR REPLACE TRIGGER auditoria_somente_insercao "
                                 "BEFORE UPDATE OR DELETE OR TRUNCATE ON Auditoria "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION auditoria_somente_insercao()";

const char *const guardAlways =
    "ALTER TABLE Auditoria ENABLE ALWAYS TRIGGER auditoria_somente_insercao";

// Desks starting together would otherwise replace the same functions at the same time.
// Finds the events of one record, newest first, without a walk of the trail.
const char *const recordIndex =
    "CREATE INDEX IF NOT EXISTS auditoria_registro ON Auditoria (registro, id)";

const char *const lockSchema = "SELECT pg_advisory_lock(7305961442350817346)";
const char *const unlockSchema = "SELECT pg_advisory_unlock(7305961442350817346)";

} // namespace

namespace AuditSchema {

void create(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QString::fromLatin1(lockSchema));
    query.exec(QString::fromLatin1(createTable));
    query.exec(QString::fromUtf8(guardFunction));
    query.exec(QString::fromLatin1(guardTrigger));
    query.exec(QString::fromLatin1(guardAlways));
    query.exec(QString::fromLatin1(recordIndex));
    AuditChain::install(db);
    query.exec(QString::fromLatin1(unlockSchema));
}

} // namespace AuditSchema
