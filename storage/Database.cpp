#include "storage/Database.h"

#include "database/Connection.h"

#include "storage/RecordIndexes.h"
#include "storage/RecordNotifications.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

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

// The key a desk draws for a new visit before its first attempt: after a commit whose outcome it
// could not learn, it asks whether the key is stored instead of storing the visit again. Rows of
// before have none; a desk of an earlier version gets one from the default. Added only when
// missing, as an ALTER TABLE locks the table even when it changes nothing.
const char *const keyColumnMissing =
    "SELECT NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass('controleacesso') "
    "AND attname = 'chave' AND NOT attisdropped)";
// In two steps: a column added with a volatile default would rewrite every row now.
const char *const addKeyColumn = "ALTER TABLE ControleAcesso ADD COLUMN IF NOT EXISTS chave UUID";
const char *const keyDefault =
    "ALTER TABLE ControleAcesso ALTER COLUMN chave SET DEFAULT gen_random_uuid()";
const char *const keyIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS controleacesso_chave ON ControleAcesso (chave)";

// The returning-visitor lookup (storage/VisitorLookup.cpp) finds a phone by its digits and a plate
// without blanks and hyphens; its statement repeats these expressions exactly. Each index is also
// ordered by entry, newest first, so the latest visit is the first entry of its key.
const char *const createPhoneIndex =
    "CREATE INDEX IF NOT EXISTS controleacesso_telefone_digitos ON ControleAcesso "
    "(regexp_replace(telefone, '[^0-9]', '', 'g'), data_entrada DESC NULLS LAST)";
const char *const createPlateIndex =
    "CREATE INDEX IF NOT EXISTS controleacesso_placa_normalizada ON ControleAcesso "
    "(upper(regexp_replace(placa, '[[:space:]-]', '', 'g')), data_entrada DESC NULLS LAST)";

// The data-subject lookup (privacy/DataSubjectSearch.cpp) narrows a name or an e-mail down by a
// key coarser than the program's folding: compatibility decomposition, ß as ss, then ASCII
// letters and digits only, in lower case. Two texts that fold alike always share it, so the
// program's own comparison of the few rows found gives the answer a walk of the table would.
const char *const createSearchKey =
    "CREATE OR REPLACE FUNCTION zandrel_chave_busca(texto TEXT) RETURNS TEXT "
    "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT lower(regexp_replace("
    "replace(replace(normalize(texto, NFKD), 'ß', 'ss'), 'ẞ', 'ss'), '[^A-Za-z0-9]', '', 'g')) $$";
const char *const createNameKeyIndex = "CREATE INDEX IF NOT EXISTS controleacesso_chave_nome ON "
                                       "ControleAcesso (zandrel_chave_busca(nome))";
const char *const createEmailKeyIndex = "CREATE INDEX IF NOT EXISTS controleacesso_chave_email ON "
                                        "ControleAcesso (zandrel_chave_busca(email))";

// A statement without which the program still works, only slower: its failure is logged. Inside a
// transaction (an upgrade's) a savepoint keeps that failure from aborting everything after it.
void execLogged(QSqlQuery &query, QSqlDatabase &db, const char *sql)
{
    PGconn *conn = Connection::libpqHandle(db);
    const bool inTransaction = conn && PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (inTransaction)
        query.exec(QStringLiteral("SAVEPOINT indice_opcional"));
    if (query.exec(QString::fromLatin1(sql))) {
        if (inTransaction)
            query.exec(QStringLiteral("RELEASE SAVEPOINT indice_opcional"));
        return;
    }
    qWarning("cannot create an index: %s", qPrintable(query.lastError().text()));
    if (inTransaction)
        query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT indice_opcional"));
}

} // namespace

bool createSubjectKeys(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromUtf8(createSearchKey))) {
        *error = query.lastError().text();
        return false;
    }
    // As the other lookups' indexes: without them the lookup still works, only slower.
    for (const char *index : {createNameKeyIndex, createEmailKeyIndex})
        execLogged(query, db, index);
    return true;
}

void createRecordTables(QSqlDatabase &db, QString *firstError)
{
    // Unquoted names fold to lower case.
    QSqlQuery query(db);
    for (const char *statement : {createRecordsTable, createAccountsTable}) {
        if (!query.exec(QString::fromLatin1(statement)) && firstError->isEmpty())
            *firstError = query.lastError().text();
    }
    if (query.exec(QString::fromLatin1(keyColumnMissing)) && query.next() &&
        query.value(0).toBool()) {
        for (const char *statement : {addKeyColumn, keyDefault}) {
            if (!query.exec(QString::fromLatin1(statement)) && firstError->isEmpty())
                *firstError = query.lastError().text();
        }
    }
    execLogged(query, db, keyIndex);
}

void createRecordLookups(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Without them the lookup still works, only slower; so they are logged, not shown.
    for (const char *index : {createPhoneIndex, createPlateIndex})
        execLogged(query, db, index);
    createRecordIndexes(db);
    RecordNotifications::create(db);
}

void createOptionalIndex(QSqlDatabase &db, const char *sql)
{
    QSqlQuery query(db);
    execLogged(query, db, sql);
}
