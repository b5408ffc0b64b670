#include "privacy/PrivacySchema.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

const char *const createSettings =
    "CREATE TABLE IF NOT EXISTS Configuracoes (chave TEXT PRIMARY KEY, valor TEXT)";

// A NULL photo alone cannot tell a photo that retention removed from one never taken.
const char *const addExpiredPhoto = "ALTER TABLE ControleAcesso ADD COLUMN IF NOT EXISTS "
                                    "foto_expirada BOOLEAN NOT NULL DEFAULT FALSE";

// Every desk hears of a change of the settings; the retention job's note of its last run is no
// setting of anyone's.
const char *const notifyFunction =
    "CREATE OR REPLACE FUNCTION configuracoes_notificar() RETURNS trigger "
    "LANGUAGE plpgsql SET search_path = public, pg_temp AS $$\n"
    "BEGIN\n"
    "    IF COALESCE(NEW.chave, OLD.chave) <> 'retencao_ultima_execucao' THEN\n"
    "        PERFORM pg_notify('configuracoes', COALESCE(NEW.chave, OLD.chave));\n"
    "    END IF;\n"
    "    RETURN NULL;\n"
    "END\n"
    "$$";

const char *const notifyTrigger =
    "CREATE OR REPLACE TRIGGER configuracoes_notificacao AFTER INSERT OR UPDATE OR DELETE "
    "ON Configuracoes FOR EACH ROW EXECUTE FUNCTION configuracoes_notificar()";

} // namespace

namespace PrivacySchema {

void create(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QString::fromLatin1(createSettings));
    query.exec(QString::fromLatin1(addExpiredPhoto));
    query.exec(QString::fromLatin1(notifyFunction));
    query.exec(QString::fromLatin1(notifyTrigger));
}

} // namespace PrivacySchema
