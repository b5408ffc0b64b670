#include "storage/Database.h"

#include "accounts/AccountSchema.h"
#include "audit/AuditSchema.h"
#include "privacy/PrivacySchema.h"
#include "storage/Accounts.h"
#include "storage/DatabaseStartUp.h"
#include "storage/RecordIndexes.h"
#include "storage/RecordNotifications.h"
#include "storage/Settings.h"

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

// Unquoted names fold to lower case. A failed CREATE matters only when the table is missing:
// a role without the right to create tables may still work on existing ones. Without the audit
// trail and the failed logins no login could be recorded, so they are needed as much; without
// the settings and the expired-photo mark, retention could not run and every photo read fails.
const char *const tablesExist =
    "SELECT to_regclass('controleacesso') IS NOT NULL AND to_regclass('usuarios') IS NOT NULL "
    "AND to_regclass('auditoria') IS NOT NULL AND to_regclass('falhaslogin') IS NOT NULL "
    "AND to_regclass('configuracoes') IS NOT NULL AND EXISTS (SELECT 1 FROM pg_attribute "
    "WHERE attrelid = to_regclass('controleacesso') AND attname = 'foto_expirada' "
    "AND NOT attisdropped)";

// Date-times are read as the server's text (RecordLoader.cpp, the writes' RETURNING): this fixes
// its layout, and the order in which an ambiguous date input is read.
const char *const sessionSetUp = "SET DateStyle TO 'ISO, YMD'";

} // namespace

bool setUpSession(const QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(QString::fromLatin1(sessionSetUp)))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool createSchema(const QSqlDatabase &connection, QString *error)
{
    QSqlDatabase db = connection;
    QSqlQuery query(db);
    QString firstError;
    for (const char *statement : {createRecordsTable, createAccountsTable}) {
        if (!query.exec(QString::fromLatin1(statement)) && firstError.isEmpty())
            firstError = query.lastError().text();
    }
    // The new columns before the seeding, which relies on their defaults.
    AccountSchema::create(db);
    AuditSchema::create(db);
    PrivacySchema::create(db);
    QSqlQuery check(db);
    if (!check.exec(QString::fromLatin1(tablesExist)) || !check.next() ||
        !check.value(0).toBool()) {
        if (error)
            *error = firstError.isEmpty() ? check.lastError().text() : firstError;
        return false;
    }
    // Without them the lookup still works, only slower; so they are logged, not shown.
    for (const char *index : {createPhoneIndex, createPlateIndex}) {
        if (!query.exec(QString::fromLatin1(index)))
            qWarning("cannot create an index: %s", qPrintable(query.lastError().text()));
    }
    createRecordIndexes(db);
    RecordNotifications::create(db);
    return true;
}

bool bootstrapSchema(const Settings &settings, QString *error)
{
    if (!createSchema(QSqlDatabase::database(), error))
        return false;
    Accounts::seed(settings);
    return true;
}

bool connectDatabase()
{
    DatabaseStartUp startUp;
    return startUp.finish();
}
