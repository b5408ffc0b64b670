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

int run(const QStringList &deskLogins)
{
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
    if (desks.isEmpty() && !fileLogin.isEmpty() && fileLogin != settings.userName)
        desks.append(fileLogin);

    int before = -1;
    bool upgraded = false;
    QString error;
    QString openError;
    QString weakAdmin;
    const bool opened = Connection::runOnOther(
        settings, QStringLiteral("zandrel-upgrade"),
        [&](QSqlDatabase &db) {
            before = Schema::version(db, &error);
            upgraded = before >= 0 && Schema::upgrade(db, desks, &error);
            // The first administrator's password is the one chosen now, not to be changed, and
            // under the rules of every other.
            QSqlQuery empty(db);
            if (upgraded && settings.adminPassword &&
                empty.exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM Usuarios)")) &&
                empty.next() && empty.value(0).toBool()) {
                QString refusal =
                    PasswordPolicy::problem(QStringLiteral("admin"), {}, *settings.adminPassword);
                if (refusal.isEmpty()) {
                    const QString reason = PasswordPolicy::weakness(
                        *settings.adminPassword,
                        {QStringLiteral("admin"), QStringLiteral("Administrador")});
                    if (!reason.isEmpty())
                        refusal = PasswordPolicy::weakText(reason);
                }
                if (!refusal.isEmpty()) {
                    weakAdmin = refusal;
                    return;
                }
            }
            if (upgraded)
                Accounts::seed(settings, db, false);
        },
        &openError);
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
    out << "Banco de dados " << settings.databaseName << " na versão " << Schema::currentVersion
        << " (antes: " << before << ")." << Qt::endl;
    if (!desks.isEmpty())
        out << "Estações: " << desks.join(QStringLiteral(", ")) << "." << Qt::endl;
    return 0;
}

} // namespace SchemaUpgrade
