#include "deliveries/DeliveriesSchema.h"

#include "database/SchemaSteps.h"
#include "privacy/Anonymisation.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const steps[] = {
    "CREATE TABLE IF NOT EXISTS Encomendas (id SERIAL PRIMARY KEY, "
    "unidade INTEGER NOT NULL REFERENCES Unidades (id), morador INTEGER REFERENCES Moradores (id), "
    "transportadora TEXT NOT NULL DEFAULT '', codigo TEXT NOT NULL DEFAULT '', "
    "descricao TEXT NOT NULL DEFAULT '', foto BYTEA, "
    "recebida_em TIMESTAMPTZ NOT NULL DEFAULT now(), recebida_por TEXT NOT NULL, "
    "estado TEXT NOT NULL DEFAULT 'AGUARDANDO' "
    "CHECK (estado IN ('AGUARDANDO', 'RETIRADA', 'DEVOLVIDA')), "
    "entregue_em TIMESTAMPTZ, entregue_por TEXT, retirada_por_nome TEXT, "
    "retirada_por_documento TEXT, devolvida_em TIMESTAMPTZ, devolvida_por TEXT, "
    "motivo_devolucao TEXT)",
    // The waiting parcels, oldest first, are what the window opens on.
    "CREATE INDEX IF NOT EXISTS encomendas_aguardando ON Encomendas (recebida_em) "
    "WHERE estado = 'AGUARDANDO'",
    "CREATE INDEX IF NOT EXISTS encomendas_recebidas ON Encomendas (recebida_em DESC)",
    // A visitor's unit, in the details panel: its parcels waiting.
    "CREATE INDEX IF NOT EXISTS encomendas_aguardando_unidade ON Encomendas (unidade) "
    "WHERE estado = 'AGUARDANDO'",
    // A search names a unit, a resident, or a code or carrier in part.
    "CREATE INDEX IF NOT EXISTS encomendas_unidade ON Encomendas (unidade, recebida_em DESC)",
    "CREATE INDEX IF NOT EXISTS encomendas_morador ON Encomendas (morador, recebida_em DESC)",
    "CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public",
    "CREATE INDEX IF NOT EXISTS encomendas_texto ON Encomendas USING gin ((codigo || ' ' || "
    "transportadora) gin_trgm_ops)",
    "CREATE INDEX IF NOT EXISTS moradores_nome_trgm ON Moradores USING gin (nome gin_trgm_ops)",
    // Who took a parcel, as the data-subject search finds a person by the name.
    "CREATE INDEX IF NOT EXISTS encomendas_chave_retirada ON Encomendas "
    "(zandrel_chave_busca(retirada_por_nome)) WHERE retirada_por_nome IS NOT NULL",
    "ALTER TABLE Encomendas OWNER TO zandrel_dono",
    // Who received, handed over or returned a parcel is the account logged in, and the times the
    // server's. A parcel leaves AGUARDANDO once, to RETIRADA with who took it or to DEVOLVIDA
    // with the reason; nothing else of it changes.
    "CREATE OR REPLACE FUNCTION zandrel_encomenda_guarda() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "BEGIN\n"
    "    IF TG_OP = 'INSERT' THEN\n"
    "        NEW.recebida_por := public.zandrel_autor(NEW.recebida_por);\n"
    "        NEW.recebida_em := now();\n"
    "        NEW.estado := 'AGUARDANDO';\n"
    "        RETURN NEW;\n"
    "    END IF;\n"
    "    IF OLD.estado <> 'AGUARDANDO' THEN\n"
    "        RAISE EXCEPTION 'Esta encomenda já foi % por % em %.',\n"
    "            CASE OLD.estado WHEN 'RETIRADA' THEN 'retirada' ELSE 'devolvida' END,\n"
    "            COALESCE(OLD.retirada_por_nome, OLD.devolvida_por),\n"
    "            to_char(COALESCE(OLD.entregue_em, OLD.devolvida_em), 'DD/MM/YYYY HH24:MI')\n"
    "            USING ERRCODE = 'ZE020';\n"
    "    END IF;\n"
    "    IF NEW.estado = 'AGUARDANDO' THEN\n"
    "        RAISE EXCEPTION 'Uma encomenda só muda ao ser entregue ou devolvida.'\n"
    "            USING ERRCODE = 'ZE023';\n"
    "    ELSIF NEW.estado = 'RETIRADA' THEN\n"
    "        IF COALESCE(btrim(NEW.retirada_por_nome), '') = '' THEN\n"
    "            RAISE EXCEPTION 'Informe quem retira a encomenda.' USING ERRCODE = 'ZE021';\n"
    "        END IF;\n"
    "        NEW.entregue_em := now();\n"
    "        NEW.entregue_por := public.zandrel_autor(NEW.entregue_por);\n"
    "    ELSIF NEW.estado = 'DEVOLVIDA' THEN\n"
    "        IF COALESCE(btrim(NEW.motivo_devolucao), '') = '' THEN\n"
    "            RAISE EXCEPTION 'Informe o motivo da devolução.' USING ERRCODE = 'ZE022';\n"
    "        END IF;\n"
    "        NEW.devolvida_em := now();\n"
    "        NEW.devolvida_por := public.zandrel_autor(NEW.devolvida_por);\n"
    "    END IF;\n"
    "    RETURN NEW;\n"
    "END\n"
    "$$",
    "ALTER FUNCTION zandrel_encomenda_guarda() OWNER TO zandrel_dono",
    "DROP TRIGGER IF EXISTS encomendas_guarda ON Encomendas",
    "DROP TRIGGER IF EXISTS encomendas_guarda_alteracao ON Encomendas",
    "CREATE TRIGGER encomendas_guarda BEFORE INSERT ON Encomendas "
    "FOR EACH ROW EXECUTE FUNCTION zandrel_encomenda_guarda()",
    // The owner's own functions below (anonymisation, retention) are the only statements that
    // run as zandrel_dono; no desk role is a member of it.
    "CREATE TRIGGER encomendas_guarda_alteracao BEFORE UPDATE ON Encomendas FOR EACH ROW "
    "WHEN (current_user <> 'zandrel_dono') EXECUTE FUNCTION zandrel_encomenda_guarda()",
    "ALTER FUNCTION zandrel_anonimizar_encomendas(JSONB) OWNER TO zandrel_dono",
    "REVOKE ALL ON FUNCTION zandrel_anonimizar_encomendas(JSONB) FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION zandrel_anonimizar_encomendas(JSONB) TO zandrel_administrador",
    // Every desk's sidebar counts the parcels waiting: told once a statement, whoever ran it.
    "CREATE OR REPLACE FUNCTION zandrel_encomendas_notificar() RETURNS trigger "
    "LANGUAGE plpgsql AS $$\n"
    "BEGIN\n"
    "    PERFORM pg_notify('encomendas', '');\n"
    "    RETURN NULL;\n"
    "END\n"
    "$$",
    "ALTER FUNCTION zandrel_encomendas_notificar() OWNER TO zandrel_dono",
    "CREATE OR REPLACE TRIGGER encomendas_notificacao AFTER INSERT OR UPDATE OR DELETE ON "
    "Encomendas FOR EACH STATEMENT EXECUTE FUNCTION zandrel_encomendas_notificar()",
    "GRANT SELECT ON Encomendas TO zandrel_comum",
    "GRANT INSERT (unidade, morador, transportadora, codigo, descricao, foto, recebida_por) "
    "ON Encomendas TO zandrel_comum",
    "GRANT UPDATE (estado, entregue_por, retirada_por_nome, retirada_por_documento, "
    "devolvida_por, motivo_devolucao) ON Encomendas TO zandrel_comum",
    "GRANT USAGE ON SEQUENCE encomendas_id_seq TO zandrel_comum",
};

// A data subject's request: the takers named lose their name and document, as a visitor does.
// Administrators only, as for the visits; the name put in is the server's, not the caller's.
const char *const anonymiseFunction =
    "CREATE OR REPLACE FUNCTION zandrel_anonimizar_encomendas(p_ids JSONB) RETURNS INTEGER "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    feitas INTEGER;\n"
    "BEGIN\n"
    "    UPDATE public.Encomendas SET retirada_por_nome = '%1', retirada_por_documento = NULL\n"
    "    WHERE id IN (SELECT CAST(jsonb_array_elements_text(p_ids) AS INTEGER))\n"
    "      AND retirada_por_nome IS NOT NULL;\n"
    "    GET DIAGNOSTICS feitas = ROW_COUNT;\n"
    "    RETURN feitas;\n"
    "END\n"
    "$$";

} // namespace

namespace DeliveriesSchema {

bool install(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(anonymiseFunction).arg(Anonymisation::anonymisedName))) {
        *error = query.lastError().text();
        return false;
    }
    return runSchemaSteps(db, steps, error);
}

} // namespace DeliveriesSchema
