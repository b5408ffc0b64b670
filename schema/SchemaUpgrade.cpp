/*
 * Runs the schema upgrade from the command line and reports the outcome as console text and an
 * exit code. The arguments are split into the closing option and the desk logins, and then one
 * connection carries the whole job: read the old version, upgrade, check the first administrator's
 * password, seed the accounts, and list or close the password migration. The work is done in a
 * lambda that returns nothing, so its results come back through locals captured by reference,
 * which are judged once the connection is done with.
 */
#include "schema/SchemaUpgrade.h"

#include "accounts/AccountSeed.h"
#include "accounts/PasswordPolicy.h"
#include "database/Connection.h"
#include "database/Settings.h"
#include "schema/Schema.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

namespace SchemaUpgrade {

namespace {

// Both matched among the arguments and printed in the closing hint, so the two stay the same.
const QString closeOption = QStringLiteral("--close-password-migration");

// The accounts whose password an earlier version keeps: they move at their next login while the
// way is open; once it is closed, an administrator sets them a new one.
const char *const pendingAccounts =
    "SELECT COALESCE(string_agg(login, ', ' ORDER BY login), '') FROM Usuarios "
    "WHERE senha IS NOT NULL";
const char *const closeMigration = "UPDATE MigracaoSenhas SET aberta = FALSE";

} // namespace

int run(const QStringList &arguments)
{
    QStringList deskLogins = arguments;
    // Taking the option out matters as much as finding it: whatever remains in the list is handed
    // on as desk logins.
    const bool closing = deskLogins.removeAll(closeOption) > 0;
    QTextStream out(stdout);
    QTextStream err(stderr);
    Settings settings = Settings::load();
    const QString fileLogin = QSettings(Settings::filePath(), QSettings::IniFormat)
                                  .value(QStringLiteral("database/user"))
                                  .toString();
    // The desk's password is not the administrator's.
    if (qEnvironmentVariableIsSet("ZANDREL_DB_USER") &&
        !qEnvironmentVariableIsSet("ZANDREL_DB_PASSWORD"))
        settings.password.reset();
    QStringList desks = deskLogins;
    // The file's login stands in only when no login was given, and not when it is the one this run
    // connects with. With "desk1" in the file and a connection as "admin", desks becomes "desk1";
    // with "desk1" for both it stays empty.
    if (desks.isEmpty() && !fileLogin.isEmpty() && fileLogin != settings.userName)
        desks.append(fileLogin);

    int before = -1;
    bool upgraded = false;
    QString error;
    QString openError;
    QString weakAdmin;
    QString waiting;
    const bool opened = Connection::runOnOther(
        settings, QStringLiteral("zandrel-upgrade"),
        [&](QSqlDatabase &db) {
            before = Schema::version(db, &error);
            // A version of -1 means it could not be read, so the upgrade is skipped and `error`
            // keeps that reason; 0 goes ahead.
            upgraded = before >= 0 && Schema::upgrade(db, desks, &error);
            // The first administrator's password is the one chosen now, not to be changed, and
            // under the rules of every other.
            QSqlQuery empty(db);
            if (upgraded && settings.adminPassword &&
                empty.exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM Usuarios)")) &&
                empty.next() && empty.value(0).toBool()) {
                const Accounts::FirstAdmin admin = Accounts::firstAdmin();
                QString refusal = PasswordPolicy::problem(admin.login, {}, *settings.adminPassword);
                if (refusal.isEmpty()) {
                    const QString reason = PasswordPolicy::weakness(*settings.adminPassword,
                                                                    {admin.login, admin.name});
                    if (!reason.isEmpty())
                        refusal = PasswordPolicy::weakText(reason);
                }
                if (!refusal.isEmpty()) {
                    weakAdmin = refusal;
                    // Leaves before the seeding, but the upgrade already made stays in place.
                    return;
                }
            }
            if (upgraded)
                Accounts::seed(settings, db, false);
            QSqlQuery pending(db);
            if (upgraded && pending.exec(QString::fromLatin1(pendingAccounts)) && pending.next())
                waiting = pending.value(0).toString();
            if (upgraded && closing)
                pending.exec(QString::fromLatin1(closeMigration));
        },
        &openError);
    // Tested first, because `upgraded` is also still false when the connection never opened.
    if (!opened) {
        err << "Falha ao conectar no BD PostgreSQL como " << settings.userName << ":\n"
            << openError << Qt::endl;
        return 1;
    }
    if (!upgraded) {
        err << "Falha ao atualizar o banco de dados " << settings.databaseName << ":\n"
            << error << Qt::endl;
        return 1;
    }
    if (!weakAdmin.isEmpty()) {
        err << "Senha do administrador recusada: " << weakAdmin << Qt::endl;
        return 1;
    }
    // An upgrade from version 7 prints 10 here, with 7 as the earlier one.
    out << "Banco de dados " << settings.databaseName << " na versão " << Schema::currentVersion
        << " (antes: " << before << ")." << Qt::endl;
    if (!desks.isEmpty())
        out << "Estações: " << desks.join(QStringLiteral(", ")) << "." << Qt::endl;
    if (!waiting.isEmpty() && closing)
        out << "Migração de senhas encerrada. Defina uma nova senha em \"👥 Operadores\" para: "
            << waiting << "." << Qt::endl;
    else if (!waiting.isEmpty())
        out << "Senhas da versão anterior, migradas no próximo login de cada conta: " << waiting
            << ". Depois, encerre a migração com Zandrel --upgrade-schema " << closeOption << "."
            << Qt::endl;
    return 0;
}

} // namespace SchemaUpgrade
