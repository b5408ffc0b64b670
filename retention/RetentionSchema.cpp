/*
 * Installs the server function that enforces the retention periods, then sets who owns it and who
 * may call it. Given two cut-offs, the function checks them against the periods stored in
 * Configuracoes, clears personal data from visits, authorisations, restrictions and collected
 * parcels, removes photos, and last notes the time of the run. A null cut-off skips its check and
 * its part. Data goes before photos, so a visit that loses its photo with its data counts under
 * anonimizados and not under fotos.
 */
#include "retention/RetentionSchema.h"

#include "privacy/Anonymisation.h"
#include "privacy/DeskSettings.h"
#include "retention/RetentionJob.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The cut-offs are the desk's wall clock less the periods; no zone is more than 14 hours ahead of
// UTC, so none may be later than that. A stored period that is not a number counts as keeping for
// ever. The visits anonymised are those that still hold something of their visitor, as
// Anonymisation's count reads them; foto_expirada is computed from the photo as it was.
const char *const applyFunction =
    "CREATE OR REPLACE FUNCTION zandrel_aplicar_retencao(p_fotos TIMESTAMP, p_dados TIMESTAMP, "
    "OUT fotos INTEGER, OUT anonimizados INTEGER) "
    "LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
    "DECLARE\n"
    "    mais_tarde TIMESTAMP := (now() AT TIME ZONE 'UTC') + interval '14 hours';\n"
    "    dias_fotos INTEGER;\n"
    "    dias_dados INTEGER;\n"
    "BEGIN\n"
    "    SELECT CASE WHEN valor ~ '^\\s*[0-9]{1,6}\\s*$' THEN trim(valor)::integer ELSE 0 END\n"
    "    INTO dias_fotos FROM public.Configuracoes WHERE chave = '%1';\n"
    "    SELECT CASE WHEN valor ~ '^\\s*[0-9]{1,6}\\s*$' THEN trim(valor)::integer ELSE 0 END\n"
    "    INTO dias_dados FROM public.Configuracoes WHERE chave = '%2';\n"
    "    IF (p_fotos IS NOT NULL AND (COALESCE(dias_fotos, 0) <= 0\n"
    "            OR p_fotos > mais_tarde - make_interval(days => dias_fotos)))\n"
    "       OR (p_dados IS NOT NULL AND (COALESCE(dias_dados, 0) <= 0\n"
    "            OR p_dados > mais_tarde - make_interval(days => dias_dados))) THEN\n"
    "        RAISE EXCEPTION 'Os cortes pedidos vão além dos períodos de retenção guardados.'\n"
    "            USING ERRCODE = 'insufficient_privilege';\n"
    "    END IF;\n"
    "    fotos := 0;\n"
    "    anonimizados := 0;\n"
    "    IF p_dados IS NOT NULL THEN\n"
    "        UPDATE public.ControleAcesso SET nome = '%3', telefone = '', email = '', placa = '',\n"
    "            modelo = '', foto_expirada = (foto_expirada OR COALESCE(octet_length(imagem), 0) "
    "> 0),\n"
    "            imagem = NULL, documento = NULL, autorizado_por = NULL\n"
    "        WHERE data_entrada < p_dados AND (nome IS DISTINCT FROM '%3' OR\n"
    "            COALESCE(telefone, '') <> '' OR COALESCE(email, '') <> '' OR\n"
    "            COALESCE(placa, '') <> '' OR COALESCE(modelo, '') <> '' OR imagem IS NOT NULL\n"
    "            OR documento IS NOT NULL OR autorizado_por IS NOT NULL);\n"
    "        GET DIAGNOSTICS anonimizados = ROW_COUNT;\n"
    "        -- Whom a resident expected, once the authorisation ended as long ago.\n"
    "        IF to_regclass('public.autorizacoes') IS NOT NULL THEN\n"
    "            UPDATE public.Autorizacoes SET nome = '%3', documento = '', placa = '',\n"
    "                observacao = ''\n"
    "            WHERE valida_ate < p_dados AND (nome IS DISTINCT FROM '%3' OR documento <> ''\n"
    "                OR placa <> '' OR observacao <> '');\n"
    "        END IF;\n"
    "        -- Who was kept out, once the restriction was lifted or ended as long ago.\n"
    "        IF to_regclass('public.restricoes') IS NOT NULL THEN\n"
    "            UPDATE public.Restricoes SET nome = '%3', documento = '', placa = ''\n"
    "            WHERE COALESCE(levantada_em AT TIME ZONE 'UTC', valida_ate) < p_dados\n"
    "                AND (nome IS DISTINCT FROM '%3' OR documento <> '' OR placa <> '');\n"
    "        END IF;\n"
    "        -- Who took a parcel, once it was handed over as long ago.\n"
    "        IF to_regclass('public.encomendas') IS NOT NULL THEN\n"
    "            UPDATE public.Encomendas SET retirada_por_nome = '%3',\n"
    "                retirada_por_documento = NULL\n"
    "            WHERE estado = 'RETIRADA' AND CAST(entregue_em AS TIMESTAMP) < p_dados\n"
    "                AND (retirada_por_nome IS DISTINCT FROM '%3'\n"
    "                    OR retirada_por_documento IS NOT NULL);\n"
    "        END IF;\n"
    "    END IF;\n"
    "    IF p_fotos IS NOT NULL THEN\n"
    "        UPDATE public.ControleAcesso SET imagem = NULL, foto_expirada = TRUE\n"
    "        WHERE octet_length(imagem) > 0 AND data_entrada < p_fotos;\n"
    "        GET DIAGNOSTICS fotos = ROW_COUNT;\n"
    "        -- A label's photo names its addressee: kept while the parcel waits.\n"
    "        IF to_regclass('public.encomendas') IS NOT NULL THEN\n"
    "            UPDATE public.Encomendas SET foto = NULL\n"
    "            WHERE foto IS NOT NULL AND estado <> 'AGUARDANDO'\n"
    "                AND CAST(recebida_em AS TIMESTAMP) < p_fotos;\n"
    "        END IF;\n"
    "    END IF;\n"
    "    INSERT INTO public.Configuracoes (chave, valor)\n"
    "    VALUES ('%4', CAST(CAST(floor(extract(epoch FROM now())) AS BIGINT) AS TEXT))\n"
    "    ON CONFLICT (chave) DO UPDATE SET valor = EXCLUDED.valor;\n"
    "END\n"
    "$$";

// SECURITY DEFINER runs the body with its owner's rights, so the owner has to be zandrel_dono,
// which owns the tables; zandrel_comum itself may only read Configuracoes. PostgreSQL lets PUBLIC
// execute a new function, hence the REVOKE. The signatures name two arguments because OUT
// parameters are not part of a function's identity.
const char *const steps[] = {
    "ALTER FUNCTION zandrel_aplicar_retencao(TIMESTAMP, TIMESTAMP) OWNER TO zandrel_dono",
    "REVOKE ALL ON FUNCTION zandrel_aplicar_retencao(TIMESTAMP, TIMESTAMP) FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION zandrel_aplicar_retencao(TIMESTAMP, TIMESTAMP) TO zandrel_comum",
};

} // namespace

namespace RetentionSchema {

// Can be run again: CREATE OR REPLACE swaps the body of an existing function. No transaction is
// opened here, so the caller decides whether statements that ran before a failure stay. The tables
// of authorisations, restrictions and parcels may be absent: to_regclass then yields null and
// their updates are passed over.
bool install(QSqlDatabase &db, QString *error)
{
    // The values land between single quotes unescaped, so none may contain one. Example of the
    // check they feed: at 12:00 UTC on day 100, mais_tarde is 02:00 on day 101, so 30 stored days
    // allow cut-offs up to 02:00 on day 71; a desk at UTC-3 asks for 09:00 on day 70 and passes. A
    // stored period of 1000000 has seven digits, fails the pattern and counts as 0, which refuses
    // any cut-off that is not null.
    QStringList statements{QString::fromUtf8(applyFunction)
                               .arg(DeskSettings::photoDaysKey, DeskSettings::dataDaysKey,
                                    Anonymisation::anonymisedName, RetentionJob::lastRunKey)};
    for (const char *step : steps)
        statements << QString::fromLatin1(step);
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        // Stops at the first failure, since the later statements name the function that the first
        // one creates.
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace RetentionSchema
