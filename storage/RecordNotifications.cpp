#include "storage/RecordNotifications.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const createNotifyFunction =
    "CREATE OR REPLACE FUNCTION controleacesso_notificar() RETURNS trigger "
    "LANGUAGE plpgsql AS $$ "
    "BEGIN "
    "IF TG_OP <> 'INSERT' THEN "
    "PERFORM pg_notify('controleacesso', TG_OP || ':' || OLD.id); "
    "END IF; "
    "IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.id IS DISTINCT FROM OLD.id) THEN "
    "PERFORM pg_notify('controleacesso', TG_OP || ':' || NEW.id); "
    "END IF; "
    "RETURN NULL; "
    "END $$";

// Created only when missing, so that an earlier desk's start-up and this one never race on it.
const char *const createNotifyTrigger =
    "DO $$ BEGIN "
    "IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'controleacesso_notificacao' "
    "AND tgrelid = 'controleacesso'::regclass) THEN "
    "CREATE TRIGGER controleacesso_notificacao AFTER INSERT OR UPDATE OR DELETE "
    "ON ControleAcesso FOR EACH ROW EXECUTE FUNCTION controleacesso_notificar(); "
    "END IF; "
    "END $$";

} // namespace

namespace RecordNotifications {

void create(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const char *statement : {createNotifyFunction, createNotifyTrigger}) {
        // Without it the desk still works; it only no longer sees other desks' changes live.
        if (!query.exec(QString::fromLatin1(statement))) {
            qWarning("cannot create the change notification: %s",
                     qPrintable(query.lastError().text()));
            return;
        }
    }
}

QString idOf(const QString &payload)
{
    const qsizetype colon = payload.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : payload.mid(colon + 1);
}

} // namespace RecordNotifications
