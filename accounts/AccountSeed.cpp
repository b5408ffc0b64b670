#include "accounts/AccountSeed.h"

#include "accounts/PasswordHash.h"
#include "database/Settings.h"
#include "database/SqlStatement.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const countAccounts = "SELECT COUNT(*) FROM Usuarios";

const char *const insertAccount =
    "INSERT INTO Usuarios (nome, login, senha, perfil) VALUES (:nome, :login, :senha, :perfil)";

const char *const storeHash = "UPDATE Usuarios SET senha = :s WHERE login = :l";

Q_LOGGING_CATEGORY(lcDatabase, "zandrel.database")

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
    query.prepare(QString::fromLatin1(insertAccount));
    query.bindValue(QStringLiteral(":nome"), QString::fromUtf8(account.nome));
    query.bindValue(QStringLiteral(":login"), QString::fromUtf8(account.login));
    query.bindValue(QStringLiteral(":senha"), hashed);
    query.bindValue(QStringLiteral(":perfil"), QString::fromUtf8(account.perfil));
    query.exec();
}

} // namespace

namespace Accounts {

void seed(const Settings &settings)
{
    QSqlQuery check(QString::fromLatin1(countAccounts));
    if (!check.next() || check.value(0).toInt() != 0)
        return;

    QSqlQuery query;
    seedAccount(query, {"Administrador", "admin", "admin", "ZANDREL_ADMIN_PASSWORD"},
                settings.adminPassword);
    seedAccount(query, {"Operador", "user", "comum", "ZANDREL_OPERATOR_PASSWORD"},
                settings.operatorPassword);
}

void upgradePassword(const QString &login, const QString &password)
{
    const QString hashed = PasswordHash::hash(password);
    if (hashed.isEmpty())
        return;
    SqlStatement upgrade(storeHash, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":s"), hashed);
        query.bindValue(QStringLiteral(":l"), login);
    });
    upgrade.exec();
}

} // namespace Accounts
