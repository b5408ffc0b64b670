#include "TestImages.h"

#include <QBuffer>
#include <QImage>

QByteArray jpegBytes(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}
