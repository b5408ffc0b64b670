#pragma once

#include <QDateTime>
#include <QtGlobal>

// How far the server's clock is from the desk's: measured with every ping of the probe and every
// session set-up, so that the times the desk writes and the ages it shows are the server's, and
// a desk whose own clock is wrong can say so. Any thread may read and record it.
namespace ServerClock {

// A reading: the server's time (ms since 1970) answered to a question sent at sentMs and
// answered at receivedMs by the desk's clock; the server is taken to have read its clock
// halfway.
void record(qint64 serverMs, qint64 sentMs, qint64 receivedMs);
// Whether a reading was made.
bool known();
// The server's clock minus the desk's, in milliseconds; 0 before the first reading.
qint64 offsetMs();
// The server's clock now, on the desk's wall (its local time).
QDateTime now();

// The statement that reads the server's clock, in ms since 1970 as its one column.
extern const char *const readStatement;

// The desk's clock differs from the server's by more than this.
constexpr qint64 warnBeyondMs = 2 * 60 * 1000;

} // namespace ServerClock
