#include "database/ConnectionOptions.h"

#include "database/Settings.h"

#include <QSqlDatabase>
#include <QStringList>

namespace ConnectionOptions {

const char *const timeouts = "connect_timeout=2 keepalives=1 keepalives_idle=1 "
                             "keepalives_interval=1 keepalives_count=2 tcp_user_timeout=1000";

// The program's names are those of schema public on every session: a schema named after the
// login ("$user", first on the default path) that someone else created cannot stand in for one
// of its tables. No statement waits more than a second for a lock that another session holds: it
// fails, changing nothing (SqlStatement::busyText), and the window never waits longer. Before the
// settings' own options, which may set libpq's options themselves.
const char *const fixedNames = "options='-c search_path=public -c lock_timeout=1s'";

QString forSettings(const Settings &settings)
{
    QStringList ports;
    for (const int port : settings.ports)
        ports << QString::number(port);
    QString options = QStringLiteral("port=") + ports.join(u',') + u' ' +
                      QString::fromLatin1(timeouts) + u' ' + QString::fromLatin1(fixedNames);
    if (!settings.options.trimmed().isEmpty())
        options += u' ' + settings.options.trimmed();
    return options;
}

void configure(QSqlDatabase &db, const Settings &settings)
{
    db.setHostName(settings.host);
    db.setDatabaseName(settings.databaseName);
    db.setUserName(settings.userName);
    // Without a password setting libpq's own password file and environment apply.
    if (settings.password)
        db.setPassword(*settings.password);
    db.setConnectOptions(forSettings(settings));
}

} // namespace ConnectionOptions
