#include "mainwindow/DeskClock.h"

namespace {

QDateTime frozen;

} // namespace

namespace DeskClock {

QDateTime now()
{
    return frozen.isValid() ? frozen : QDateTime::currentDateTime();
}

void freezeAt(const QDateTime &time)
{
    frozen = time;
}

} // namespace DeskClock
