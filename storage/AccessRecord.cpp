#include "storage/AccessRecord.h"

#include <QBuffer>
#include <QColor>

QList<AccessRecord> accessRecords;

namespace RecordFormat {

QDateTime toColumn(const QString &dateTime)
{
    return QDateTime::fromString(dateTime, dateTimeFormat);
}

QByteArray encodePhoto(const QImage &photo)
{
    QByteArray byteArray;
    QBuffer buffer(&byteArray);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", -1);
    return byteArray;
}

QImage placeholderPhoto()
{
    QImage emptyImg(280, 210, QImage::Format_RGB888);
    emptyImg.fill(QColor(QStringLiteral("#30363d")));
    return emptyImg;
}

QImage decodePhoto(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return placeholderPhoto();
    return QImage::fromData(bytes);
}

} // namespace RecordFormat
