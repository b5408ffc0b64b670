/*
 * Keeps the latest clock reading in two atomics, shared between threads without a lock.
 */
#include "database/ServerClock.h"

#include <atomic>

namespace {

std::atomic<qint64> offset{0};
std::atomic<bool> measured{false};

} // namespace

namespace ServerClock {

const char *const readStatement =
    "SELECT CAST(floor(extract(epoch FROM clock_timestamp()) * 1000) AS BIGINT)";

void record(qint64 serverMs, qint64 sentMs, qint64 receivedMs)
{
    // Sent at 1000, received at 1200, server 5100: the midpoint is 1100, the offset 4000.
    offset = serverMs - (sentMs + (receivedMs - sentMs) / 2);
    // Set after the offset, so that a thread seeing true finds a measured one.
    measured = true;
}

bool known()
{
    return measured;
}

qint64 offsetMs()
{
    return offset;
}

QDateTime now()
{
    return QDateTime::currentDateTime().addMSecs(offset);
}

} // namespace ServerClock
