#pragma once

#include <QDateTime>

// The server's clock on the desk's wall (ServerClock), for the stay shown in the window and the
// exit time written by a departure: a desk whose own clock is wrong writes and shows the right
// times. It can be frozen at a chosen moment, so that tests and the reference pictures do not
// depend on when they run.
namespace DeskClock {

QDateTime now();
// From now on now() returns this time; an invalid time lets the clock run again.
void freezeAt(const QDateTime &time);

} // namespace DeskClock
