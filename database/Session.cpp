#include "database/Session.h"

#include "database/ServerClock.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Date-times are read as the server's text (RecordLoader.cpp, the writes' RETURNING): this fixes
// its layout, and the order in which an ambiguous date input is read. The names are schema
// public's, and no lock is waited for beyond a second, also when the settings' own libpq options
// replaced the connection's.
const char *const sessionSetUp =
    "SET DateStyle TO 'ISO, YMD'; SET search_path TO public; SET lock_timeout TO '1s'";

} // namespace

bool setUpSession(const QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(sessionSetUp))) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    // The server's clock from the first moment on, before the probe's first ping.
    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    if (query.exec(QString::fromLatin1(ServerClock::readStatement)) && query.next())
        ServerClock::record(query.value(0).toLongLong(), sent, QDateTime::currentMSecsSinceEpoch());
    return true;
}
