#pragma once

#include <QImage>
#include <QString>

// The photo of one record, read and decoded on demand: the loaded list holds no photos. A record
// that is gone, or a failed read, gives a null image.
QImage loadRecordPhoto(const QString &id);
