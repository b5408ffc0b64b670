/*
 * Gives a test program its own database and the SQL to prepare and inspect it. A program first
 * calls useOwnDatabase, which creates the database and names it in the environment, then connect,
 * which runs the program's start on the default connection; reset puts the tables back to their
 * first state. The statements of the tests pass through one helper, run, which binds the values
 * and logs a failure. Creating and dropping databases uses a separate, short-lived maintenance
 * connection instead.
 */
#include "TestDatabase.h"

#include "audit/AuditAnchor.h"
#include "database/Connection.h"
#include "database/ConnectionOptions.h"
#include "database/Settings.h"
#include "database/SqlStatement.h"
#include "schema/DatabaseStartUp.h"
#include "schema/Schema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

namespace {

// Shared by useOwnDatabase and dropDatabase, each of which removes the connection before it ends,
// so the name is free for the next use.
const QString maintenance = QStringLiteral("zandrel-test-maintenance");

// Through the program's own statement, so that a test's statement after a reconnect works too.
QSqlQuery run(const QString &sql, const QVariantMap &values, bool *ok)
{
    // Statements such as DDL cannot be prepared by the server: only those with values are.
    SqlStatement statement(
        sql, values.isEmpty() ? SqlStatement::Binder() : [&](QSqlQuery &query) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                query.bindValue(it.key(), it.value());
        });
    *ok = statement.exec();
    // Only logged here; the caller learns of it through ok and decides what a failure means.
    if (!*ok)
        qWarning("SQL failed: %s: %s", qPrintable(sql), qPrintable(statement.errorText()));
    // The statement ends with this function, so its query is moved out for the caller to read the
    // rows from.
    return std::move(statement.query());
}

} // namespace

namespace TestDatabase {

void useOwnDatabase(const QString &name)
{
    // A database left by an earlier run would make CREATE DATABASE fail.
    dropDatabase(name);
    {
        // The server cannot create a database from inside itself, so this connects to "postgres".
        // The block ends the query, and the connection handle it holds, before removeDatabase.
        QSqlQuery query(openConnection(maintenance, QStringLiteral("postgres")));
        // The name is the test program's own constant, never outside input.
        if (!query.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
            qFatal("cannot create %s: %s", qPrintable(name), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(maintenance);
    // Settings loaded from here on name the new database, so this must come before connect() and
    // reset().
    qputenv("ZANDREL_DB_NAME", name.toUtf8());
}

void dropDatabase(const QString &name)
{
    {
        QSqlQuery query(openConnection(maintenance, QStringLiteral("postgres")));
        // FORCE ends sessions still open on the database, which would otherwise block the drop. A
        // database that is not there is no error.
        query.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    }
    QSqlDatabase::removeDatabase(maintenance);
}

QSqlDatabase openConnection(const QString &connection, const QString &database, const QString &user,
                            const QString &password)
{
    // Loaded anew at each call, so a change of the ZANDREL_DB_* variables between two calls takes
    // effect.
    const Settings settings = Settings::load();
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, connection);
    ConnectionOptions::configure(db, settings);
    // Set after configure, so that the database and the role asked for win over those of the
    // settings.
    db.setDatabaseName(database);
    if (!user.isEmpty()) {
        db.setUserName(user);
        db.setPassword(password);
    }
    // A failed open is only logged: the caller gets a closed connection and has to check isOpen()
    // where it matters.
    if (!db.open())
        qWarning("test server not reachable as %s: %s", qPrintable(db.userName()),
                 qPrintable(db.lastError().text()));
    return db;
}

bool connect()
{
    // Starts without a default connection, so a second connect() goes through the whole start
    // again.
    disconnect();
    // The program's own start, reported to the test's log instead of a box.
    DatabaseStartUp startUp;
    QString error;
    if (startUp.finish(&error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

void disconnect()
{
    Connection::release();
}

QDateTime serverWallClock()
{
    // The server formats the time as text in the desk's zone and Qt parses the same pattern back,
    // so no driver converts it on the way. The result holds whole seconds.
    return QDateTime::fromString(
        scalar(QStringLiteral("SELECT to_char(now() AT TIME ZONE :zona, 'YYYY-MM-DD HH24:MI:SS')"),
               {{QStringLiteral(":zona"), QString::fromUtf8(QTimeZone::systemTimeZoneId())}})
            .toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void dropTables()
{
    // CASCADE also removes what depends on the tables, such as foreign keys, so their order in the
    // list does not matter. IF EXISTS lets this run on an empty or half-built database.
    exec(QStringLiteral(
        "DROP TABLE IF EXISTS ControleAcesso, Usuarios, Auditoria, FalhasLogin, "
        "Configuracoes, VersaoEsquema, Encomendas, Restricoes, Autorizacoes, Moradores, "
        "Unidades "
        "CASCADE"));
    // A new trail: the anchors this desk kept of the old one would no longer hold.
    AuditAnchor::forget(QSqlDatabase::database());
}

void reset()
{
    // The old tables must go first, so that the bootstrap builds from nothing and no row of the
    // last test survives.
    dropTables();
    bootstrapSchema(Settings::load());
}

bool createLoginRole(const QString &role, const QString &password)
{
    // Roles belong to the whole server and outlive the test's database, so one may be left from an
    // earlier run.
    dropLoginRole(role);
    return exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
}

void dropLoginRole(const QString &role)
{
    // DROP ROLE fails while the role still holds rights, so DROP OWNED takes them away first. That
    // statement has no IF EXISTS, hence the check in a DO block. The one argument fills every %1.
    exec(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') "
                        "THEN DROP OWNED BY %1; DROP ROLE %1; END IF; END $$")
             .arg(role));
}

bool exec(const QString &sql, const QVariantMap &values)
{
    bool ok = false;
    run(sql, values, &ok);
    return ok;
}

bool execAsOwner(const QString &sql, const QVariantMap &values)
{
    // SET ROLE lasts for the session, so without the reset below later statements of the test
    // would run as the owner too.
    if (!exec(QStringLiteral("SET ROLE zandrel_dono")))
        return false;
    const bool ok = exec(sql, values);
    // RESET ROLE stands before && ok on purpose: with the operands swapped, a failed statement
    // would skip it and leave the connection as the owner.
    return exec(QStringLiteral("RESET ROLE")) && ok;
}

QVariant scalar(const QString &sql, const QVariantMap &values)
{
    bool ok = false;
    QSqlQuery query = run(sql, values, &ok);
    // A failed statement and a result without rows both give an invalid QVariant, which reads as
    // 0, false or an empty string once converted.
    if (!ok || !query.next())
        return {};
    return query.value(0);
}

QVariant nullPhoto()
{
    // A null that still carries the byte array type, unlike a plain QVariant(), which has no type
    // at all.
    return QVariant(QMetaType::fromType<QByteArray>());
}

void insertRow(const AccessRecord &r, const QVariant &photoBytes)
{
    // The times are bound in the form toColumn gives them and cast by the server, so a text that
    // is no timestamp fails the insert.
    const bool ok = exec(
        QStringLiteral("INSERT INTO ControleAcesso (id, nome, telefone, email, placa, modelo, "
                       "data_entrada, data_saida, status, imagem) VALUES (:id, :nome, :telefone, "
                       ":email, :placa, :modelo, CAST(:entrada AS TIMESTAMP), "
                       "CAST(:saida AS TIMESTAMP), :status, :imagem)"),
        {{QStringLiteral(":id"), r.id},
         {QStringLiteral(":nome"), r.nome},
         {QStringLiteral(":telefone"), r.telefone},
         {QStringLiteral(":email"), r.email},
         {QStringLiteral(":placa"), r.placa},
         {QStringLiteral(":modelo"), r.modelo},
         {QStringLiteral(":entrada"), RecordFormat::toColumn(r.data_entrada)},
         {QStringLiteral(":saida"), RecordFormat::toColumn(r.data_saida)},
         {QStringLiteral(":status"), r.status},
         {QStringLiteral(":imagem"), photoBytes}});
    // Ends the test program at once, since a test without its fixture row would only report
    // misleading failures.
    if (!ok)
        qFatal("cannot insert test row %s", qPrintable(r.id));
}

QVariant column(const QString &expression, const QString &id)
{
    // The expression is the test's own constant, never outside input.
    return scalar(QStringLiteral("SELECT %1 FROM ControleAcesso WHERE id = :id").arg(expression),
                  {{QStringLiteral(":id"), id}});
}

int recordCount()
{
    return scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso")).toInt();
}

QString idOf(const QString &nome)
{
    // When several rows share the name, this is the one the server happens to return first; give
    // the rows distinct names.
    return scalar(QStringLiteral("SELECT id FROM ControleAcesso WHERE nome = :n"),
                  {{QStringLiteral(":n"), nome}})
        .toString();
}

QString contents()
{
    // concat_ws passes over NULLs, so a NULL column adds neither text nor separator. An empty
    // table gives an empty string.
    return scalar(
               QStringLiteral("SELECT string_agg(concat_ws('|', id, nome, telefone, email, placa, "
                              "modelo, data_entrada, data_saida, status, md5(imagem)), ',' "
                              "ORDER BY id) FROM ControleAcesso"))
        .toString();
}

QString adminPassword()
{
    return Settings::load().adminPassword.value_or(QString());
}

QString operatorPassword()
{
    return Settings::load().operatorPassword.value_or(QString());
}

} // namespace TestDatabase
