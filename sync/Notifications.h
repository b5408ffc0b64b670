#pragma once

#include <QString>
#include <functional>

class QObject;

// The server's notifications on a channel, as the default connection receives them. The
// subscription is made again after every reconnect, since the driver forgets its subscriptions
// when the connection closes, and ends with its owner.
namespace Notifications {

// fromThisDesk: the notification came from this desk's own session.
using Handler = std::function<void(const QString &payload, bool fromThisDesk)>;

void listen(QObject *owner, const QString &channel, const Handler &handler);
// Ends the default connection's subscription to the channel.
void stop(const QString &channel);

} // namespace Notifications
