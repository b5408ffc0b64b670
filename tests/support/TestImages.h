#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// JPEG bytes of a flat image of the given size and colour, as a stored photo.
QByteArray jpegBytes(QSize size, const QColor &colour);
