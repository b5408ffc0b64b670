#include "audit/AuditSchema.h"

#include "audit/AuditChain.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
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

// The transaction that wrote each event, so that the server can tell a write of the program's,
// which comes with its own event, from one that came without. Two steps: a volatile default on
// ADD COLUMN would rewrite every event now.
const char *const addTransaction =
    "ALTER TABLE Auditoria ADD COLUMN IF NOT EXISTS transacao BIGINT";
const char *const transactionDefault = "ALTER TABLE Auditoria ALTER COLUMN transacao "
                                       "SET DEFAULT (pg_current_xact_id()::text::bigint)";
const char *const transactionIndex =
    "CREATE INDEX IF NOT EXISTS auditoria_transacao ON Auditoria (transacao)";

// At the commit of a transaction that changed a visit or an account but wrote no event of its
// own for that row (or one of the program's changes of many rows), the server writes one per
// changed row, stamped with the account logged in, or the role when it is none. It runs as the
// tables' owner: the writer needs no right on Auditoria for it. A photo is kept as its digest, as
// the program keeps it, and a password only as the fact that it changed. A superuser's changes are
// left alone: it may switch any trigger off anyway, and the desks' anchors catch what it does to
// the trail.
const char *const directChangeFunction =
    "CREATE OR REPLACE FUNCTION auditoria_alteracao_direta() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    transacao_atual BIGINT := pg_current_xact_id()::text::bigint;\n"
    "    antes JSONB;\n"
    "    depois JSONB;\n"
    "    chave TEXT;\n"
    "BEGIN\n"
    "    IF (SELECT rolsuper FROM pg_roles WHERE rolname = session_user) THEN\n"
    "        RETURN NULL;\n"
    "    END IF;\n"
    "    IF TG_TABLE_NAME = 'controleacesso' THEN\n"
    "        IF TG_OP = 'DELETE' THEN chave := OLD.id; ELSE chave := NEW.id; END IF;\n"
    "    ELSIF TG_OP = 'DELETE' THEN chave := OLD.login; ELSE chave := NEW.login;\n"
    "    END IF;\n"
    "    IF EXISTS (SELECT 1 FROM public.Auditoria WHERE transacao = transacao_atual\n"
    "               AND acao <> 'alteracao_direta' AND (registro = chave OR acao IN\n"
    "               ('retencao_aplicada', 'titular_anonimizado', 'configuracoes_alteradas'))) "
    "THEN\n"
    "        RETURN NULL;\n"
    "    END IF;\n"
    "    IF TG_OP <> 'INSERT' THEN antes := to_jsonb(OLD) - 'senha' - 'imagem'; END IF;\n"
    "    IF TG_OP <> 'DELETE' THEN depois := to_jsonb(NEW) - 'senha' - 'imagem'; END IF;\n"
    "    IF TG_TABLE_NAME = 'controleacesso' THEN\n"
    "        IF TG_OP <> 'INSERT' THEN\n"
    "            antes := antes || jsonb_build_object('imagem',\n"
    "                'sha256:' || encode(sha256(OLD.imagem), 'hex'));\n"
    "        END IF;\n"
    "        IF TG_OP <> 'DELETE' THEN\n"
    "            depois := depois || jsonb_build_object('imagem',\n"
    "                'sha256:' || encode(sha256(NEW.imagem), 'hex'));\n"
    "        END IF;\n"
    "    ELSIF TG_OP = 'UPDATE' AND OLD.senha IS DISTINCT FROM NEW.senha THEN\n"
    "        depois := depois || '{\"senha\": \"alterada\"}';\n"
    "    END IF;\n"
    "    INSERT INTO public.Auditoria (operador, estacao, acao, registro, antes, depois)\n"
    "    VALUES (COALESCE(public.zandrel_conta_atual(), session_user),\n"
    "            COALESCE(host(inet_client_addr()), 'local'), 'alteracao_direta',\n"
    "            lower(TG_TABLE_NAME) || ':' || (COALESCE(depois, antes) ->> 'id'), antes, "
    "depois);\n"
    "    RETURN NULL;\n"
    "END\n"
    "$$";

// Deferred to the commit, since the program writes its event before or after its change. A
// constraint trigger cannot be replaced in place.
const char *const directChangeTriggers[] = {
    "DROP TRIGGER IF EXISTS controleacesso_auditar ON ControleAcesso",
    "CREATE CONSTRAINT TRIGGER controleacesso_auditar AFTER INSERT OR UPDATE OR DELETE ON "
    "ControleAcesso DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
    "EXECUTE FUNCTION auditoria_alteracao_direta()",
    "ALTER TABLE ControleAcesso ENABLE ALWAYS TRIGGER controleacesso_auditar",
    "DROP TRIGGER IF EXISTS usuarios_auditar ON Usuarios",
    "CREATE CONSTRAINT TRIGGER usuarios_auditar AFTER INSERT OR UPDATE OR DELETE ON Usuarios "
    "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION auditoria_alteracao_direta()",
    "ALTER TABLE Usuarios ENABLE ALWAYS TRIGGER usuarios_auditar",
};

// The audit window's search (AuditLog): trigrams of the searched text answer an ILIKE of any
// length of three characters or more, and the actions by their own index.
const char *const searchSteps[] = {
    "CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public",
    "CREATE INDEX IF NOT EXISTS auditoria_texto ON Auditoria USING gin ((operador || ' ' || "
    "estacao || ' ' || acao || ' ' || COALESCE(registro, '') || ' ' || COALESCE(antes::text, '') "
    "|| ' ' || COALESCE(depois::text, '')) gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS auditoria_acao ON Auditoria (acao, id)",
};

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

bool createSearchIndexes(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    for (const char *step : searchSteps) {
        if (!query.exec(QString::fromLatin1(step))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool watchDirectChanges(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    QList<QString> steps{
        QString::fromLatin1(addTransaction), QString::fromLatin1(transactionDefault),
        QString::fromLatin1(transactionIndex), QString::fromLatin1(directChangeFunction)};
    for (const char *step : directChangeTriggers)
        steps.append(QString::fromLatin1(step));
    for (const QString &step : steps) {
        if (!query.exec(step)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace AuditSchema
