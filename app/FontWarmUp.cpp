/*
 * Loads the font families on a worker thread and joins it on destruction.
 */
#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtConcurrent>

FontWarmUp::FontWarmUp()
    : reading(QtConcurrent::run([] { QFontDatabase::families(); }))
{
}

FontWarmUp::~FontWarmUp()
{
    reading.waitForFinished();
}
