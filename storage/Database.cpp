#include "storage/Database.h"

#include "app/MessageBox.h"
#include "storage/PasswordHash.h"
#include "storage/Settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

Q_LOGGING_CATEGORY(lcDatabase, "zandrel.database")

namespace {

struct SeedAccount {
    const char *nome;
    const char *login;
    const char *perfil;
    const char *settingName;
};

void seedAccount(QSqlQuery &query, const SeedAccount &account,
                 const std::optional<QString> &password)
{
    if (!password || password->isEmpty()) {
        qCWarning(lcDatabase, "Conta \"%s\" não criada: a senha inicial (%s) não está definida.",
                  account.login, account.settingName);
        return;
    }
    const QString hashed = PasswordHash::hash(*password);
    // An empty value would let an empty password in: no account rather than an open one.
    if (hashed.isEmpty()) {
        qCWarning(lcDatabase, "Conta \"%s\" não criada: falha ao calcular o hash da senha.",
                  account.login);
        return;
    }
    query.prepare(QStringLiteral("INSERT INTO Usuarios (nome, login, senha, perfil) VALUES (:nome, "
                                 ":login, :senha, :perfil)"));
    query.bindValue(QStringLiteral(":nome"), QString::fromUtf8(account.nome));
    query.bindValue(QStringLiteral(":login"), QString::fromUtf8(account.login));
    query.bindValue(QStringLiteral(":senha"), hashed);
    query.bindValue(QStringLiteral(":perfil"), QString::fromUtf8(account.perfil));
    query.exec();
}

} // namespace

void bootstrapSchema(const Settings &settings)
{
    QSqlQuery query;
    query.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ControleAcesso (id VARCHAR(50) PRIMARY KEY, "
        "nome VARCHAR(100), telefone VARCHAR(20), email VARCHAR(100), placa VARCHAR(20), "
        "modelo VARCHAR(50), data_entrada TIMESTAMP, data_saida TIMESTAMP, status VARCHAR(20), "
        "imagem BYTEA)"));
    query.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Usuarios (id SERIAL PRIMARY KEY, nome VARCHAR(100), "
        "login VARCHAR(50) UNIQUE, senha VARCHAR(50), perfil VARCHAR(20))"));

    QSqlQuery check(QStringLiteral("SELECT COUNT(*) FROM Usuarios"));
    if (!check.next() || check.value(0).toInt() != 0)
        return;

    seedAccount(query, {"Administrador", "admin", "admin", "ZANDREL_ADMIN_PASSWORD"},
                settings.adminPassword);
    seedAccount(query, {"Operador", "user", "comum", "ZANDREL_OPERATOR_PASSWORD"},
                settings.operatorPassword);
}

bool connectDatabase()
{
    const Settings settings = Settings::load();
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.databaseName);
    db.setUserName(settings.userName);
    // Without a password setting libpq's own password file and environment apply.
    if (settings.password)
        db.setPassword(*settings.password);

    if (!db.open()) {
        const QString error = db.lastError().text();
        showMessage(nullptr, QStringLiteral("Erro Crítico"),
                    QStringLiteral("Falha ao conectar no BD PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return false;
    }
    bootstrapSchema(settings);
    return true;
}
