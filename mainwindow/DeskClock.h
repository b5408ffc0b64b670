#pragma once

#include <QDateTime>

// The desk's local time, for the stay shown in the window and the exit time written by a
// departure. It can be frozen at a chosen moment, so that tests and the reference pictures do
// not depend on when they run.
namespace DeskClock {

QDateTime now();
// From now on now() returns this time; an invalid time lets the clock run again.
void freezeAt(const QDateTime &time);

} // namespace DeskClock
