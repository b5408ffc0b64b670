/*
 * Fills an empty Usuarios with one administrator and one common account. seed first asks whether
 * the connected role may insert and whether the table has no rows, then hands each account to
 * seedAccount. That turns the initial password into a SCRAM verifier, inserts the row and gives
 * the verifier to the account's role. The row has to come first: its trigger creates the role, and
 * the password function looks the row up.
 */
#include "accounts/AccountSeed.h"

#include "database/PasswordVerifier.h"
#include "database/Settings.h"
#include "database/SqlStatement.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Only the set-up's login, or a superuser's desk, may; a desk's own login is not even to try.
const char *const maySeed = "SELECT has_table_privilege('usuarios', 'INSERT')";
const char *const countAccounts = "SELECT COUNT(*) FROM Usuarios";

const char *const insertAccount =
    "INSERT INTO Usuarios (nome, login, perfil) VALUES (:nome, :login, :perfil)";

// The account's role holds the password; the seeded ones are changed at their first login.
const char *const setPassword =
    "SELECT zandrel_definir_senha(:login, :verificador, NULL, CAST(gen_random_uuid() AS TEXT), "
    ":trocar)";

Q_LOGGING_CATEGORY(lcDatabase, "zandrel.database")

struct SeedAccount {
    QString nome;
    QString login;
    const char *perfil;
    // Only quoted in the log when the password is absent; the value itself is passed to
    // seedAccount separately.
    const char *settingName;
};

void seedAccount(QSqlDatabase db, const SeedAccount &account,
                 const std::optional<QString> &password, bool mustChange)
{
    QSqlQuery query(db);
    if (!password || password->isEmpty()) {
        qCWarning(lcDatabase, "Conta \"%s\" não criada: a senha inicial (%s) não está definida.",
                  qUtf8Printable(account.login), account.settingName);
        return;
    }
    const QString verifier = PasswordVerifier::scram(db, account.login, *password);
    // An account that no password opens is of no use, and one without a verifier would be that.
    if (verifier.isEmpty()) {
        qCWarning(lcDatabase, "Conta \"%s\" não criada: falha ao proteger a senha.",
                  qUtf8Printable(account.login));
        return;
    }
    // Row and password are one transaction: if the second statement fails, the row goes too, and
    // with it the role its trigger made.
    db.transaction();
    query.prepare(QString::fromLatin1(insertAccount));
    query.bindValue(QStringLiteral(":nome"), account.nome);
    query.bindValue(QStringLiteral(":login"), account.login);
    query.bindValue(QStringLiteral(":perfil"), QString::fromUtf8(account.perfil));
    bool done = query.exec();
    query.prepare(QString::fromLatin1(setPassword));
    query.bindValue(QStringLiteral(":login"), account.login);
    query.bindValue(QStringLiteral(":verificador"), verifier);
    query.bindValue(QStringLiteral(":trocar"), mustChange);
    done = done && query.exec();
    if (done)
        db.commit();
    else
        db.rollback();
}

} // namespace

namespace Accounts {

FirstAdmin firstAdmin()
{
    FirstAdmin admin;
    const QString name = qEnvironmentVariable("ZANDREL_ADMIN_NAME").simplified();
    const QString login = qEnvironmentVariable("ZANDREL_ADMIN_LOGIN").trimmed();
    // An unset or blank variable keeps the default that FirstAdmin starts with.
    if (!name.isEmpty())
        admin.name = name;
    if (!login.isEmpty())
        admin.login = login;
    return admin;
}

void seed(const Settings &settings, QSqlDatabase db, bool mustChange)
{
    QSqlQuery check(db);
    if (!check.exec(QString::fromLatin1(maySeed)) || !check.next() || !check.value(0).toBool())
        return;
    // Any row stops the seeding, a deactivated account's too, and so does a count that cannot be
    // read.
    if (!check.exec(QString::fromLatin1(countAccounts)) || !check.next() ||
        check.value(0).toInt() != 0)
        return;
    const FirstAdmin admin = firstAdmin();
    seedAccount(db, {admin.name, admin.login, "admin", "ZANDREL_ADMIN_PASSWORD"},
                settings.adminPassword, mustChange);
    // Tried even when the administrator was left out, since each account has its own transaction.
    seedAccount(
        db,
        {QStringLiteral("Operador"), QStringLiteral("user"), "comum", "ZANDREL_OPERATOR_PASSWORD"},
        settings.operatorPassword, mustChange);
}

} // namespace Accounts
