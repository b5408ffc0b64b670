#include "schema/Schema.h"

#include "accounts/AccountSchema.h"
#include "accounts/AccountSeed.h"
#include "audit/AuditSchema.h"
#include "database/Settings.h"
#include "privacy/PrivacySchema.h"
#include "storage/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A failed CREATE matters only when the table is missing: a role without the right to create
// tables may still work on existing ones. Without the audit trail and the failed logins no login
// could be recorded, so they are needed as much; without the settings and the expired-photo mark,
// retention could not run and every photo read fails; without the visits' keys no visit could be
// stored.
const char *const tablesExist =
    "SELECT to_regclass('controleacesso') IS NOT NULL AND to_regclass('usuarios') IS NOT NULL "
    "AND to_regclass('auditoria') IS NOT NULL AND to_regclass('falhaslogin') IS NOT NULL "
    "AND to_regclass('configuracoes') IS NOT NULL AND (SELECT count(*) FROM pg_attribute "
    "WHERE attrelid = to_regclass('controleacesso') AND attname IN ('foto_expirada', 'chave') "
    "AND NOT attisdropped) = 2";

} // namespace

bool createSchema(const QSqlDatabase &connection, QString *error)
{
    QSqlDatabase db = connection;
    QString firstError;
    createRecordTables(db, &firstError);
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
    createRecordLookups(db);
    return true;
}

bool bootstrapSchema(const Settings &settings, QString *error)
{
    if (!createSchema(QSqlDatabase::database(), error))
        return false;
    Accounts::seed(settings);
    return true;
}
