/*
 * Routes server notifications on a channel to a handler, through the driver of the default
 * connection. listen() subscribes at once and again on each reconnect. The owner is the context of
 * every signal connection, so Qt drops them with it, while stop() ends the subscription at the
 * driver.
 */
#include "sync/Notifications.h"

#include "database/Connection.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

namespace {

QSqlDatabase defaultConnection()
{
    // The false keeps this lookup from opening a closed connection.
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

void subscribe(QObject *owner, const QString &channel, const Notifications::Handler &handler)
{
    QSqlDatabase db = defaultConnection();
    if (!db.isOpen() || !db.driver())
        return;
    QSqlDriver *driver = db.driver();
    // A new driver after a reopen; the old one's connection went with it.
    QObject::disconnect(driver, &QSqlDriver::notification, owner, nullptr);
    if (!driver->subscribedToNotifications().contains(channel) &&
        !driver->subscribeToNotification(channel))
        qWarning("cannot listen to %s: %s", qPrintable(channel),
                 qPrintable(driver->lastError().text()));
    // The driver has one signal for all its channels, hence the comparison of names inside.
    QObject::connect(driver, &QSqlDriver::notification, owner,
                     [channel, handler](const QString &name, QSqlDriver::NotificationSource source,
                                        const QVariant &payload) {
                         if (name == channel)
                             handler(payload.toString(), source == QSqlDriver::SelfSource);
                     });
}

} // namespace

namespace Notifications {

void listen(QObject *owner, const QString &channel, const Handler &handler)
{
    subscribe(owner, channel, handler);
    // If the connection is still closed, the call above does nothing and the first reconnect makes
    // the subscription.
    if (Connection *connection = Connection::instance())
        QObject::connect(connection, &Connection::reconnected, owner,
                         [owner, channel, handler] { subscribe(owner, channel, handler); });
}

void stop(const QString &channel)
{
    QSqlDatabase db = defaultConnection();
    if (db.isOpen() && db.driver())
        db.driver()->unsubscribeFromNotification(channel);
}

} // namespace Notifications
