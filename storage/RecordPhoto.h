#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The photo of one record, read and decoded on demand: the loaded list holds no photos. A record
// that is gone, or a failed read, gives a null image. With a size, a larger photo is decoded
// straight down to fit inside it, aspect kept; see RecordFormat::decodePhoto.
QImage loadRecordPhoto(const QString &id, QSize fitInto = {});
