#include "storage/Database.h"

#include "storage/RecordIndexes.h"
#include "storage/RecordNotifications.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <initializer_list>

namespace {

const char *const createRecordsTable =
    "CREATE TABLE IF NOT EXISTS ControleAcesso (id VARCHAR(50) PRIMARY KEY, "
    "nome VARCHAR(100), telefone VARCHAR(20), email VARCHAR(100), placa VARCHAR(20), "
    "modelo VARCHAR(50), data_entrada TIMESTAMP, data_saida TIMESTAMP, status VARCHAR(20), "
    "imagem BYTEA)";

const char *const createAccountsTable =
    "CREATE TABLE IF NOT EXISTS Usuarios (id SERIAL PRIMARY KEY, nome VARCHAR(100), "
    "login VARCHAR(50) UNIQUE, senha VARCHAR(50), perfil VARCHAR(20))";

// The returning-visitor lookup (storage/VisitorLookup.cpp) finds a phone by its digits and a plate
// without blanks and hyphens; its statement repeats these expressions exactly. Each index is also
// ordered by entry, newest first, so the latest visit is the first entry of its key.
const char *const createPhoneIndex =
    "CREATE INDEX IF NOT EXISTS controleacesso_telefone_digitos ON ControleAcesso "
    "(regexp_replace(telefone, '[^0-9]', '', 'g'), data_entrada DESC NULLS LAST)";
const char *const createPlateIndex =
    "CREATE INDEX IF NOT EXISTS controleacesso_placa_normalizada ON ControleAcesso "
    "(upper(regexp_replace(placa, '[[:space:]-]', '', 'g')), data_entrada DESC NULLS LAST)";

} // namespace

void createRecordTables(QSqlDatabase &db, QString *firstError)
{
    // Unquoted names fold to lower case.
    QSqlQuery query(db);
    for (const char *statement : {createRecordsTable, createAccountsTable}) {
        if (!query.exec(QString::fromLatin1(statement)) && firstError->isEmpty())
            *firstError = query.lastError().text();
    }
}

void createRecordLookups(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Without them the lookup still works, only slower; so they are logged, not shown.
    for (const char *index : {createPhoneIndex, createPlateIndex}) {
        if (!query.exec(QString::fromLatin1(index)))
            qWarning("cannot create an index: %s", qPrintable(query.lastError().text()));
    }
    createRecordIndexes(db);
    RecordNotifications::create(db);
}
