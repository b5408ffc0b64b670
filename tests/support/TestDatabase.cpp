#include "TestDatabase.h"

#include "storage/Database.h"
#include "storage/Settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString maintenance = QStringLiteral("zandrel-test-maintenance");

QSqlQuery run(const QString &sql, const QVariantMap &values, bool *ok)
{
    QSqlQuery query;
    // Statements such as DDL cannot be prepared by the server.
    if (values.isEmpty()) {
        *ok = query.exec(sql);
    } else {
        query.prepare(sql);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            query.bindValue(it.key(), it.value());
        *ok = query.exec();
    }
    if (!*ok)
        qWarning("SQL failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

} // namespace

namespace TestDatabase {

void useOwnDatabase(const QString &name)
{
    dropDatabase(name);
    {
        QSqlQuery query(openConnection(maintenance, QStringLiteral("postgres")));
        // The name is the test program's own constant, never outside input.
        if (!query.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
            qFatal("cannot create %s: %s", qPrintable(name), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(maintenance);
    qputenv("ZANDREL_DB_NAME", name.toUtf8());
}

void dropDatabase(const QString &name)
{
    {
        QSqlQuery query(openConnection(maintenance, QStringLiteral("postgres")));
        query.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    }
    QSqlDatabase::removeDatabase(maintenance);
}

QSqlDatabase openConnection(const QString &connection, const QString &database, const QString &user,
                            const QString &password)
{
    const Settings settings = Settings::load();
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, connection);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(database);
    if (user.isEmpty()) {
        db.setUserName(settings.userName);
        if (settings.password)
            db.setPassword(*settings.password);
    } else {
        db.setUserName(user);
        db.setPassword(password);
    }
    if (!db.open())
        qWarning("test server not reachable as %s: %s", qPrintable(db.userName()),
                 qPrintable(db.lastError().text()));
    return db;
}

bool connect()
{
    disconnect();
    return connectDatabase();
}

void disconnect()
{
    const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void dropTables()
{
    exec(QStringLiteral("DROP TABLE IF EXISTS ControleAcesso, Usuarios, Auditoria, FalhasLogin"));
}

void reset()
{
    dropTables();
    bootstrapSchema(Settings::load());
}

bool exec(const QString &sql, const QVariantMap &values)
{
    bool ok = false;
    run(sql, values, &ok);
    return ok;
}

QVariant scalar(const QString &sql, const QVariantMap &values)
{
    bool ok = false;
    QSqlQuery query = run(sql, values, &ok);
    if (!ok || !query.next())
        return {};
    return query.value(0);
}

QVariant nullPhoto()
{
    return QVariant(QMetaType::fromType<QByteArray>());
}

void insertRow(const AccessRecord &r, const QVariant &photoBytes)
{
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
    return scalar(QStringLiteral("SELECT id FROM ControleAcesso WHERE nome = :n"),
                  {{QStringLiteral(":n"), nome}})
        .toString();
}

QString contents()
{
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
