/*
 * Puts operator accounts into the test database and reads them back. Creation and listing go
 * through AccountStore, while the remaining reads are plain SQL through TestDatabase, so a test
 * can compare what the program did with what the server holds. The SQL reads run on the default
 * connection, which must be open first; the password check copies that connection's server and
 * opens a second one beside it.
 */
#include "TestAccounts.h"

#include "TestDatabase.h"
#include "accounts/AccountStore.h"

#include <QSqlDatabase>

namespace TestAccounts {

bool add(const QString &nome, const QString &login, const QString &perfil)
{
    Account account;
    account.nome = nome;
    account.login = login;
    account.perfil = perfil;
    const AccountResult r = AccountStore::create(QStringLiteral("admin"), account, goodPassword);
    if (!r.ok)
        qWarning("account %s refused: %s", qPrintable(login), qPrintable(r.message));
    return r.ok;
}

Account account(const QString &login)
{
    for (const Account &a : AccountStore::list()) {
        if (a.login == login)
            return a;
    }
    return {};
}

QString storedPassword(const QString &login)
{
    return TestDatabase::scalar(QStringLiteral("SELECT senha FROM Usuarios WHERE login = :l"),
                                {{QStringLiteral(":l"), login}})
        .toString();
}

QString passwordMark(const QString &login)
{
    // In SQL, NULL joined to a text is NULL, so without COALESCE one missing column would hide the
    // other: a NULL senha with the mark m1 gives "|m1".
    return TestDatabase::scalar(
               QStringLiteral("SELECT COALESCE(senha, '') || '|' || COALESCE(senha_marca, '') "
                              "FROM Usuarios WHERE login = :l"),
               {{QStringLiteral(":l"), login}})
        .toString();
}

QString role(const QString &login)
{
    return TestDatabase::scalar(QStringLiteral("SELECT zandrel_papel(:l)"),
                                {{QStringLiteral(":l"), login}})
        .toString();
}

bool passwordOpens(const QString &login, const QString &password)
{
    const QString name = QStringLiteral("zandrel-test-password-opens");
    // Stays false for any failed login, a server out of reach as well as a refused password.
    bool opened = false;
    {
        // Both handles live in this block because removeDatabase wants no copy of the connection
        // left when it runs.
        const QSqlDatabase current = QSqlDatabase::database();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(current.hostName());
        db.setPort(current.port());
        db.setConnectOptions(current.connectOptions());
        db.setDatabaseName(current.databaseName());
        // The server knows the account by its role name, not by its login.
        db.setUserName(role(login));
        db.setPassword(password);
        opened = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

bool mustChangePassword(const QString &login)
{
    return TestDatabase::scalar(
               QStringLiteral("SELECT trocar_senha FROM Usuarios WHERE login = :l"),
               {{QStringLiteral(":l"), login}})
        .toBool();
}

QString contents()
{
    // to_jsonb takes the whole row, so a column added later is compared too. The order by id keeps
    // the text stable between two calls, and an empty table gives an empty string.
    return TestDatabase::scalar(QStringLiteral("SELECT string_agg(to_jsonb(u)::text, ',' ORDER BY "
                                               "id) FROM Usuarios u"))
        .toString();
}

int failedLogins(const QString &login)
{
    if (login.isEmpty())
        return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM FalhasLogin")).toInt();
    return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM FalhasLogin WHERE login = :l"),
                                {{QStringLiteral(":l"), login}})
        .toInt();
}

} // namespace TestAccounts
