#include "schema/Schema.h"

#include "accounts/AccountSchema.h"
#include "accounts/AccountSeed.h"
#include "audit/AuditSchema.h"
#include "database/Settings.h"
#include "deliveries/DeliveriesSchema.h"
#include "expected/ExpectedSchema.h"
#include "pass/PassCode.h"
#include "privacy/PrivacySchema.h"
#include "restrictions/RestrictionsSchema.h"
#include "retention/RetentionSchema.h"
#include "schema/Rights.h"
#include "storage/Database.h"
#include "units/UnitsSchema.h"
#include "visitors/VisitSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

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

// One row: the version of the schema that the set-up last made. A desk checks it before anything
// else and works only on the version it was built for or a later one.
const char *const createVersionTable =
    "CREATE TABLE IF NOT EXISTS VersaoEsquema (versao INTEGER NOT NULL, "
    "atualizado TIMESTAMPTZ NOT NULL DEFAULT now())";
const char *const versionTableExists = "SELECT to_regclass('versaoesquema') IS NOT NULL";
const char *const readVersion = "SELECT COALESCE(max(versao), 0) FROM VersaoEsquema";
const char *const clearVersion = "DELETE FROM VersaoEsquema";
const char *const writeVersion =
    "INSERT INTO VersaoEsquema (versao, programa) VALUES (:versao, :programa)";
// Which version of the program made the schema, for a desk of an older one to name.
const char *const addProgramColumn =
    "ALTER TABLE VersaoEsquema ADD COLUMN IF NOT EXISTS programa TEXT";
const char *const readProgram = "SELECT programa FROM VersaoEsquema ORDER BY versao DESC LIMIT 1";
const char *const isSuperuser = "SELECT rolsuper FROM pg_roles WHERE rolname = current_user";

// Set-ups at once would hand the same objects over at the same time.
const char *const lockUpgrade = "SELECT pg_advisory_lock(7305961442350817349)";
const char *const unlockUpgrade = "SELECT pg_advisory_unlock(7305961442350817349)";

bool scalarTrue(QSqlDatabase &db, const char *sql)
{
    QSqlQuery query(db);
    return query.exec(QString::fromLatin1(sql)) && query.next() && query.value(0).toBool();
}

// A value of VersaoEsquema: from version 5 on a desk's login reads it through the owner's
// function only, while a schema of before has none and a set-up reads the table itself. The
// query stands on its answer.
bool readVersionTable(QSqlQuery &query, const QString &function, const char *fromTable)
{
    const bool throughFunction =
        query.exec(QStringLiteral("SELECT to_regprocedure('%1()') IS NOT NULL").arg(function)) &&
        query.next() && query.value(0).toBool();
    return query.exec(throughFunction ? QStringLiteral("SELECT %1()").arg(function)
                                      : QString::fromLatin1(fromTable)) &&
           query.next();
}

} // namespace

namespace Schema {

const QString upgradeCommand = QStringLiteral("Zandrel --upgrade-schema");

int version(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(versionTableExists)) || !query.next()) {
        if (error)
            *error = query.lastError().text();
        return -1;
    }
    if (!query.value(0).toBool())
        return 0;
    if (!readVersionTable(query, QStringLiteral("zandrel_versao"), readVersion)) {
        if (error)
            *error = query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

bool upgrade(QSqlDatabase &db, const QStringList &deskLogins, QString *error)
{
    QSqlQuery lock(db);
    // The notices of IF [NOT] EXISTS say only that there was nothing to do.
    lock.exec(QStringLiteral("SET client_min_messages = warning"));
    // Handing a table over waits for the desks' own locks on it; a desk's second is too short.
    lock.exec(QStringLiteral("SET lock_timeout = '60s'"));
    lock.exec(QString::fromLatin1(lockUpgrade));
    QString failure;
    // An earlier version's schema is upgraded in one transaction: a failure leaves it as it was.
    const int before = version(db, &failure);
    const bool atomic = before > 0 && before < currentVersion && db.transaction();
    failure.clear();
    bool done = createSchema(db, &failure);
    QSqlQuery query(db);
    // A set-up of an older program never takes a newer schema back.
    if (done && version(db, &failure) > currentVersion) {
        failure = tooNewText(db);
        done = false;
    }
    if (done && (!query.exec(QString::fromLatin1(createVersionTable)) ||
                 !query.exec(QString::fromLatin1(addProgramColumn)))) {
        failure = query.lastError().text();
        done = false;
    }
    done = done && AuditSchema::watchDirectChanges(db, &failure) &&
           AuditSchema::createSearchIndexes(db, &failure) && createSubjectKeys(db, &failure) &&
           Rights::install(db, deskLogins, &failure) && RetentionSchema::install(db, &failure) &&
           UnitsSchema::install(db, &failure) && ExpectedSchema::install(db, &failure) &&
           VisitSchema::install(db, &failure) && RestrictionsSchema::install(db, &failure) &&
           PassCode::install(db, &failure) && DeliveriesSchema::install(db, &failure);
    if (done) {
        query.exec(QString::fromLatin1(clearVersion));
        query.prepare(QString::fromLatin1(writeVersion));
        query.bindValue(QStringLiteral(":versao"), currentVersion);
        query.bindValue(QStringLiteral(":programa"), QStringLiteral(ZANDREL_VERSION));
        if (!query.exec()) {
            failure = query.lastError().text();
            done = false;
        }
    }
    if (atomic && !(done ? db.commit() : db.rollback()) && done) {
        failure = db.lastError().text();
        done = false;
    }
    lock.exec(QString::fromLatin1(unlockUpgrade));
    lock.exec(QStringLiteral("RESET client_min_messages"));
    lock.exec(QStringLiteral("RESET lock_timeout"));
    if (!done && error)
        *error = failure;
    return done;
}

QString tooNewText(QSqlDatabase &db)
{
    QSqlQuery query(db);
    const QString program =
        readVersionTable(query, QStringLiteral("zandrel_versao_programa"), readProgram)
            ? query.value(0).toString()
            : QString();
    return QStringLiteral("Este banco de dados foi atualizado para uma versão mais nova do "
                          "Zandrel (%1). Atualize este computador.")
        .arg(program.isEmpty() ? QStringLiteral("esquema %1").arg(version(db, nullptr)) : program);
}

Readiness prepare(QSqlDatabase &db, QString *error)
{
    QString failure;
    const int found = version(db, &failure);
    if (found < 0) {
        *error = failure;
        return Readiness::Failed;
    }
    if (found > currentVersion) {
        *error = tooNewText(db);
        return Readiness::TooNew;
    }
    if (found == currentVersion)
        return Readiness::Ready;
    // A superuser's desk (a test's, or one set up that way) does what the set-up would.
    if (!scalarTrue(db, isSuperuser)) {
        *error = QStringLiteral("O banco de dados precisa ser atualizado pelo administrador do "
                                "servidor: ") +
                 upgradeCommand;
        return Readiness::NeedsUpgrade;
    }
    if (!upgrade(db, {}, &failure)) {
        *error = failure;
        return Readiness::Failed;
    }
    return Readiness::Ready;
}

} // namespace Schema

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
    QSqlDatabase db = QSqlDatabase::database();
    if (!Schema::upgrade(db, {}, error))
        return false;
    Accounts::seed(settings);
    return true;
}
