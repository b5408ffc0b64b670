#include "restrictions/RestrictionsSchema.h"

#include "database/SchemaSteps.h"

namespace {

// A whole name as the desk compares it: compatibility decomposition without combining marks, in
// lower case, its blanks single (SearchText::fold and simplified); a document or a plate by its
// ASCII letters and digits in upper case.
const char *const steps[] = {
    "CREATE OR REPLACE FUNCTION zandrel_nome_inteiro(p_texto TEXT) RETURNS TEXT "
    "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT lower(btrim(regexp_replace("
    "regexp_replace(normalize(p_texto, NFKD), '[\\u0300-\\u036f]', '', 'g'), '\\s+', ' ', 'g'))) "
    "$$",
    "CREATE OR REPLACE FUNCTION zandrel_codigo(p_texto TEXT) RETURNS TEXT "
    "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT upper(regexp_replace(p_texto, "
    "'[^0-9A-Za-z]', '', 'g')) $$",
    "CREATE TABLE IF NOT EXISTS Restricoes (id SERIAL PRIMARY KEY, "
    "nome TEXT NOT NULL DEFAULT '', documento TEXT NOT NULL DEFAULT '', "
    "placa TEXT NOT NULL DEFAULT '', motivo TEXT NOT NULL, "
    "unidade INTEGER REFERENCES Unidades (id), valida_ate TIMESTAMP, "
    "criada_por TEXT NOT NULL, criada_em TIMESTAMPTZ NOT NULL DEFAULT now(), "
    "levantada_em TIMESTAMPTZ, levantada_por TEXT, motivo_levantamento TEXT, "
    "CHECK (nome <> '' OR documento <> '' OR placa <> ''), CHECK (btrim(motivo) <> ''))",
    "ALTER TABLE Restricoes OWNER TO zandrel_dono",
    // Who entered and who lifted are the accounts logged in, the times the server's; a lift needs
    // its reason, and a restriction lifted stays lifted.
    "CREATE OR REPLACE FUNCTION zandrel_restricao_guarda() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "BEGIN\n"
    "    IF TG_OP = 'INSERT' THEN\n"
    "        NEW.criada_por := public.zandrel_autor(NEW.criada_por);\n"
    "        NEW.criada_em := now();\n"
    "        NEW.levantada_em := NULL;\n"
    "        NEW.levantada_por := NULL;\n"
    "        NEW.motivo_levantamento := NULL;\n"
    "        RETURN NEW;\n"
    "    END IF;\n"
    // The owner's retention changes the person of an old one, and no desk may.
    "    IF NEW.levantada_em IS NOT DISTINCT FROM OLD.levantada_em\n"
    "       AND NEW.levantada_por IS NOT DISTINCT FROM OLD.levantada_por\n"
    "       AND NEW.motivo_levantamento IS NOT DISTINCT FROM OLD.motivo_levantamento THEN\n"
    "        RETURN NEW;\n"
    "    END IF;\n"
    "    IF OLD.levantada_em IS NOT NULL THEN\n"
    "        RAISE EXCEPTION 'Esta restrição já foi levantada.' USING ERRCODE = 'ZE011';\n"
    "    END IF;\n"
    "    IF COALESCE(btrim(NEW.motivo_levantamento), '') = '' THEN\n"
    "        RAISE EXCEPTION 'Informe o motivo para levantar a restrição.' USING ERRCODE = "
    "'ZE012';\n"
    "    END IF;\n"
    "    NEW.levantada_em := now();\n"
    "    NEW.levantada_por := public.zandrel_autor(NEW.levantada_por);\n"
    "    RETURN NEW;\n"
    "END\n"
    "$$",
    "ALTER FUNCTION zandrel_restricao_guarda() OWNER TO zandrel_dono",
    "DROP TRIGGER IF EXISTS restricoes_guarda ON Restricoes",
    "CREATE TRIGGER restricoes_guarda BEFORE INSERT OR UPDATE ON Restricoes "
    "FOR EACH ROW EXECUTE FUNCTION zandrel_restricao_guarda()",
    "GRANT SELECT ON Restricoes TO zandrel_comum",
    "GRANT INSERT (nome, documento, placa, motivo, unidade, valida_ate, criada_por) "
    "ON Restricoes TO zandrel_administrador",
    "GRANT UPDATE (levantada_em, levantada_por, motivo_levantamento) ON Restricoes "
    "TO zandrel_administrador",
    "GRANT USAGE ON SEQUENCE restricoes_id_seq TO zandrel_administrador",
    // The restriction a visit's visitor meets now, if any: by the whole name, the document or the
    // plate. A denied attempt is stored as it is; an administrator's release of that restriction
    // in the same transaction lets the visit in. Once per statement, over the rows it inserted:
    // a statement of a million rows costs one look, none at all while no restriction is in force.
    "CREATE OR REPLACE FUNCTION zandrel_visita_restricao() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    r public.Restricoes;\n"
    "BEGIN\n"
    "    IF NOT EXISTS (SELECT 1 FROM public.Restricoes WHERE levantada_em IS NULL\n"
    "                   AND (valida_ate IS NULL OR valida_ate >= localtimestamp)) THEN\n"
    "        RETURN NULL;\n"
    "    END IF;\n"
    "    SELECT rs.* INTO r FROM novas n JOIN public.Restricoes rs ON rs.levantada_em IS NULL\n"
    "        AND (rs.valida_ate IS NULL OR rs.valida_ate >= localtimestamp)\n"
    "        AND ((rs.nome <> '' AND public.zandrel_nome_inteiro(rs.nome) =\n"
    "                 public.zandrel_nome_inteiro(n.nome))\n"
    "          OR (rs.documento <> '' AND public.zandrel_codigo(rs.documento) =\n"
    "                 public.zandrel_codigo(n.documento))\n"
    "          OR (rs.placa <> '' AND public.zandrel_codigo(rs.placa) =\n"
    "                 public.zandrel_codigo(n.placa)))\n"
    "        WHERE n.status IS DISTINCT FROM 'DENIED'\n"
    "          AND NOT (COALESCE(current_setting('zandrel.liberacao', true), '') = CAST((\n"
    "                  SELECT min(o.id) FROM public.Restricoes o WHERE o.levantada_em IS NULL\n"
    "                  AND (o.valida_ate IS NULL OR o.valida_ate >= localtimestamp)\n"
    "                  AND ((o.nome <> '' AND public.zandrel_nome_inteiro(o.nome) =\n"
    "                           public.zandrel_nome_inteiro(n.nome))\n"
    "                    OR (o.documento <> '' AND public.zandrel_codigo(o.documento) =\n"
    "                           public.zandrel_codigo(n.documento))\n"
    "                    OR (o.placa <> '' AND public.zandrel_codigo(o.placa) =\n"
    "                           public.zandrel_codigo(n.placa)))) AS TEXT)\n"
    "               AND (pg_has_role(session_user, 'zandrel_administrador', 'MEMBER')\n"
    "                    OR public.zandrel_superusuario()))\n"
    "        ORDER BY rs.id LIMIT 1;\n"
    "    IF NOT FOUND THEN RETURN NULL; END IF;\n"
    "    RAISE EXCEPTION '⛔ Entrada restrita: % (registrada por % em %)', r.motivo,\n"
    "        r.criada_por, to_char(r.criada_em, 'DD/MM/YYYY') USING ERRCODE = 'ZE010',\n"
    "        DETAIL = CAST(r.id AS TEXT);\n"
    "END\n"
    "$$",
    "ALTER FUNCTION zandrel_visita_restricao() OWNER TO zandrel_dono",
    "DROP TRIGGER IF EXISTS controleacesso_restricao ON ControleAcesso",
    "CREATE TRIGGER controleacesso_restricao AFTER INSERT ON ControleAcesso "
    "REFERENCING NEW TABLE AS novas FOR EACH STATEMENT "
    "EXECUTE FUNCTION zandrel_visita_restricao()",
};

} // namespace

namespace RestrictionsSchema {

bool install(QSqlDatabase &db, QString *error)
{
    return runSchemaSteps(db, steps, error);
}

} // namespace RestrictionsSchema
