#include "accounts/RoleSession.h"

#include "database/Connection.h"

#include <QSqlDatabase>

namespace {

const QString sessionName = QStringLiteral("zandrel-role-session");

} // namespace

namespace RoleSession {

QStringList candidates(const QString &password)
{
    QStringList all{password};
    if (password.trimmed() != password)
        all << password.trimmed();
    return all;
}

Opened open(const QString &role, const QString &password,
            const std::function<void(QSqlDatabase &db)> &body)
{
    Opened opened;
    opened.proof = Proof::Refused;
    for (const QString &candidate : candidates(password)) {
        // libpq would take an empty password from the environment or its password file instead.
        if (candidate.isEmpty())
            continue;
        opened.settings = Connection::currentSettings();
        opened.settings.userName = role;
        opened.settings.password = candidate;
        opened.error.clear();
        if (Connection::runOnOther(
                opened.settings, sessionName,
                [&](QSqlDatabase &db) {
                    if (body)
                        body(db);
                },
                &opened.error)) {
            opened.proof = Proof::Accepted;
            return opened;
        }
        // libpq gives no more than the server's message; these are the server's own words for
        // a wrong password (or no such role) and for a role that may not log in.
        if (opened.error.contains(QLatin1String("not permitted to log in")))
            opened.proof = Proof::Inactive;
        else if (!opened.error.contains(QLatin1String("authentication failed")))
            opened.proof = Proof::Failed;
        if (opened.proof != Proof::Refused)
            return opened;
    }
    return opened;
}

} // namespace RoleSession
