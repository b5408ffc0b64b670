#include "visitors/VisitSchema.h"

#include "database/SchemaSteps.h"
#include "storage/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// An ALTER TABLE locks the table even when it changes nothing: added only when missing.
const char *const columnsMissing =
    "SELECT count(*) < 4 FROM pg_attribute WHERE attrelid = to_regclass('controleacesso') "
    "AND attname IN ('documento', 'unidade', 'autorizado_por', 'autorizacao') "
    "AND NOT attisdropped";
const char *const addColumns =
    "ALTER TABLE ControleAcesso ADD COLUMN IF NOT EXISTS documento TEXT, "
    "ADD COLUMN IF NOT EXISTS unidade INTEGER REFERENCES Unidades (id), "
    "ADD COLUMN IF NOT EXISTS autorizado_por TEXT, "
    "ADD COLUMN IF NOT EXISTS autorizacao INTEGER REFERENCES Autorizacoes (id)";

// The returning-visitor lookup (storage/VisitorLookup.cpp) repeats this expression exactly.
const char *const documentIndex =
    "CREATE INDEX IF NOT EXISTS controleacesso_documento ON ControleAcesso "
    "(upper(regexp_replace(documento, '[^0-9A-Za-z]', '', 'g')), data_entrada DESC NULLS LAST) "
    "WHERE documento IS NOT NULL";

const char *const steps[] = {
    // The unit as shown ("Bloco A · 101", or "101"), as UnitName writes it: of a block and a
    // number, an expression the planner writes into a statement over many rows; of a unit's id,
    // NULL for none.
    "CREATE OR REPLACE FUNCTION zandrel_unidade_nome(p_bloco TEXT, p_numero TEXT) RETURNS TEXT "
    "LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN p_bloco = '' THEN p_numero "
    "ELSE 'Bloco ' || p_bloco || ' ' || chr(183) || ' ' || p_numero END $$",
    "CREATE OR REPLACE FUNCTION zandrel_destino(p_unidade INTEGER) RETURNS TEXT "
    "LANGUAGE sql STABLE STRICT AS $$ SELECT zandrel_unidade_nome(bloco, numero) "
    "FROM Unidades WHERE id = p_unidade $$",
    "ALTER FUNCTION zandrel_unidade_nome(TEXT, TEXT) OWNER TO zandrel_dono",
    "ALTER FUNCTION zandrel_destino(INTEGER) OWNER TO zandrel_dono",
    // The authorisation must hold at the server's time and be the unit's; a single-use one is
    // locked, so that a second insert with it waits for the first and then finds it used. The
    // owner's, as operators may not mark an authorisation used themselves.
    "CREATE OR REPLACE FUNCTION zandrel_visita_autorizacao() RETURNS trigger "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    a public.Autorizacoes;\n"
    "BEGIN\n"
    "    IF NEW.autorizacao IS NULL THEN RETURN NEW; END IF;\n"
    "    SELECT * INTO a FROM public.Autorizacoes WHERE id = NEW.autorizacao FOR UPDATE;\n"
    "    IF FOUND AND a.uso_unico AND a.usada_em IS NOT NULL AND a.revogada_em IS NULL THEN\n"
    "        RAISE EXCEPTION 'Esta autorização de uso único já foi usada na visita %.',\n"
    "            a.usada_na_visita USING ERRCODE = 'ZE002';\n"
    "    END IF;\n"
    "    IF NOT FOUND OR a.unidade IS DISTINCT FROM NEW.unidade\n"
    "       OR NOT public.zandrel_autorizacao_vale(a, localtimestamp) THEN\n"
    "        RAISE EXCEPTION 'Esta autorização não vale neste momento.' USING ERRCODE = 'ZE001';\n"
    "    END IF;\n"
    "    IF a.uso_unico THEN\n"
    "        UPDATE public.Autorizacoes SET usada_em = now(), usada_na_visita = NEW.id\n"
    "        WHERE id = a.id;\n"
    "    END IF;\n"
    "    RETURN NEW;\n"
    "END\n"
    "$$",
    "ALTER FUNCTION zandrel_visita_autorizacao() OWNER TO zandrel_dono",
    "DROP TRIGGER IF EXISTS controleacesso_autorizacao ON ControleAcesso",
    // Only for a visit that names an authorisation: the others pay nothing for it.
    "CREATE TRIGGER controleacesso_autorizacao BEFORE INSERT ON ControleAcesso "
    "FOR EACH ROW WHEN (NEW.autorizacao IS NOT NULL) "
    "EXECUTE FUNCTION zandrel_visita_autorizacao()",
};

} // namespace

namespace VisitSchema {

bool install(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    const bool missing =
        query.exec(QString::fromLatin1(columnsMissing)) && query.next() && query.value(0).toBool();
    if (missing && !query.exec(QString::fromLatin1(addColumns))) {
        *error = query.lastError().text();
        return false;
    }
    createOptionalIndex(db, documentIndex);
    return runSchemaSteps(db, steps, error);
}

} // namespace VisitSchema
