/*
 * Gives the frozen time while a valid one is set, and ServerClock's time otherwise.
 */
#include "mainwindow/DeskClock.h"

#include "database/ServerClock.h"

namespace {

QDateTime frozen;

} // namespace

namespace DeskClock {

QDateTime now()
{
    return frozen.isValid() ? frozen : ServerClock::now();
}

void freezeAt(const QDateTime &time)
{
    frozen = time;
}

} // namespace DeskClock
