#include "expected/ExpectedSchema.h"

#include "database/SchemaSteps.h"
#include "privacy/Anonymisation.h"
#include "storage/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The weekdays are bits of the ISO numbers (Monday 1, bit 0; Sunday 7, bit 6), none for every
// day; the hours, when given, hold on each of those days from the first to the last minute
// given, both included.
const char *const steps[] = {
    "CREATE TABLE IF NOT EXISTS Autorizacoes (id SERIAL PRIMARY KEY, "
    "unidade INTEGER NOT NULL REFERENCES Unidades (id), "
    "morador INTEGER NOT NULL REFERENCES Moradores (id), "
    "nome TEXT NOT NULL DEFAULT '', documento TEXT NOT NULL DEFAULT '', "
    "placa TEXT NOT NULL DEFAULT '', "
    "valida_de TIMESTAMP NOT NULL, valida_ate TIMESTAMP NOT NULL, "
    "dias SMALLINT NOT NULL DEFAULT 0, hora_de TIME, hora_ate TIME, "
    "uso_unico BOOLEAN NOT NULL DEFAULT TRUE, observacao TEXT NOT NULL DEFAULT '', "
    "criada_por TEXT NOT NULL, criada_em TIMESTAMPTZ NOT NULL DEFAULT now(), "
    "usada_em TIMESTAMPTZ, usada_na_visita TEXT, "
    "revogada_em TIMESTAMPTZ, revogada_por TEXT, motivo_revogacao TEXT, "
    "CHECK (nome <> '' OR documento <> '' OR placa <> ''), "
    "CHECK (valida_ate >= valida_de), CHECK (dias BETWEEN 0 AND 127), "
    "CHECK ((hora_de IS NULL) = (hora_ate IS NULL)), CHECK (hora_ate >= hora_de))",
    // "Valid now" and "later today" read the authorisations that have not ended.
    "CREATE INDEX IF NOT EXISTS autorizacoes_ate ON Autorizacoes (valida_ate) "
    "WHERE revogada_em IS NULL",
    "CREATE OR REPLACE FUNCTION zandrel_autorizacao_vale(a Autorizacoes, t TIMESTAMP) "
    "RETURNS BOOLEAN LANGUAGE sql STABLE AS $$ SELECT a.revogada_em IS NULL "
    "AND NOT (a.uso_unico AND a.usada_em IS NOT NULL) "
    "AND t BETWEEN a.valida_de AND a.valida_ate "
    "AND (a.dias = 0 OR (a.dias & (1 << (CAST(extract(isodow FROM t) AS INTEGER) - 1))) <> 0) "
    "AND (a.hora_de IS NULL OR "
    "date_trunc('minute', CAST(t AS TIME)) BETWEEN a.hora_de AND a.hora_ate) $$",
    // Who entered and who revoked are the accounts logged in (the owner's zandrel_autor), and the
    // times the server's; an authorisation revoked stays revoked, and only a revocation with its
    // reason changes one.
    "CREATE OR REPLACE FUNCTION zandrel_autorizacao_guarda() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "BEGIN\n"
    "    IF TG_OP = 'INSERT' THEN\n"
    "        NEW.criada_por := public.zandrel_autor(NEW.criada_por);\n"
    "        NEW.criada_em := now();\n"
    "        RETURN NEW;\n"
    "    END IF;\n"
    "    IF NEW.revogada_em IS DISTINCT FROM OLD.revogada_em\n"
    "       OR NEW.revogada_por IS DISTINCT FROM OLD.revogada_por\n"
    "       OR NEW.motivo_revogacao IS DISTINCT FROM OLD.motivo_revogacao THEN\n"
    "        IF OLD.revogada_em IS NOT NULL THEN\n"
    "            RAISE EXCEPTION 'Esta autorização já foi revogada.' USING ERRCODE = 'ZE003';\n"
    "        END IF;\n"
    "        IF COALESCE(btrim(NEW.motivo_revogacao), '') = '' THEN\n"
    "            RAISE EXCEPTION 'Informe o motivo da revogação.' USING ERRCODE = 'ZE004';\n"
    "        END IF;\n"
    "        NEW.revogada_em := now();\n"
    "        NEW.revogada_por := public.zandrel_autor(NEW.revogada_por);\n"
    "    END IF;\n"
    "    RETURN NEW;\n"
    "END\n"
    "$$",
    "DROP TRIGGER IF EXISTS autorizacoes_guarda ON Autorizacoes",
    "CREATE TRIGGER autorizacoes_guarda BEFORE INSERT OR UPDATE ON Autorizacoes "
    "FOR EACH ROW EXECUTE FUNCTION zandrel_autorizacao_guarda()",
    "ALTER TABLE Autorizacoes OWNER TO zandrel_dono",
    "ALTER FUNCTION zandrel_autorizacao_vale(Autorizacoes, TIMESTAMP) OWNER TO zandrel_dono",
    "ALTER FUNCTION zandrel_autorizacao_guarda() OWNER TO zandrel_dono",
    "GRANT SELECT ON Autorizacoes TO zandrel_comum",
    // criada_por as the events' operator: whatever a desk says, the server writes the account.
    "GRANT INSERT (unidade, morador, nome, documento, placa, valida_de, valida_ate, dias, "
    "hora_de, hora_ate, uso_unico, observacao, criada_por) ON Autorizacoes TO zandrel_comum",
    "GRANT UPDATE (revogada_em, revogada_por, motivo_revogacao) ON Autorizacoes "
    "TO zandrel_comum",
    "GRANT USAGE ON SEQUENCE autorizacoes_id_seq TO zandrel_comum",
    "ALTER FUNCTION zandrel_anonimizar_autorizacoes(JSONB) OWNER TO zandrel_dono",
    "REVOKE ALL ON FUNCTION zandrel_anonimizar_autorizacoes(JSONB) FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION zandrel_anonimizar_autorizacoes(JSONB) TO zandrel_administrador",
};

// A data subject's request: the authorisations naming the person lose their visitor. No desk
// role changes an authorisation's visitor itself, so the administrator's request runs as the
// owner, with the server's own anonymised name.
const char *const anonymiseFunction =
    "CREATE OR REPLACE FUNCTION zandrel_anonimizar_autorizacoes(p_ids JSONB) RETURNS INTEGER "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    feitas INTEGER;\n"
    "BEGIN\n"
    "    UPDATE public.Autorizacoes SET nome = '%1', documento = '', placa = '', observacao = ''\n"
    "    WHERE id IN (SELECT CAST(jsonb_array_elements_text(p_ids) AS INTEGER));\n"
    "    GET DIAGNOSTICS feitas = ROW_COUNT;\n"
    "    RETURN feitas;\n"
    "END\n"
    "$$";

// The data-subject search finds a visitor's authorisations by the key of the visits' names.
const char *const nameKeyIndex = "CREATE INDEX IF NOT EXISTS autorizacoes_chave_nome ON "
                                 "Autorizacoes (zandrel_chave_busca(nome))";

} // namespace

namespace ExpectedSchema {

bool install(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(anonymiseFunction).arg(Anonymisation::anonymisedName))) {
        *error = query.lastError().text();
        return false;
    }
    if (!runSchemaSteps(db, steps, error))
        return false;
    createOptionalIndex(db, nameKeyIndex);
    return true;
}

} // namespace ExpectedSchema
