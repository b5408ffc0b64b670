#include "TestImages.h"

#include <QBuffer>

namespace {

constexpr int jpegTolerance = 24;

} // namespace

QImage flat(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

QByteArray jpegBytes(QSize size, const QColor &colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    flat(size, colour).save(&buffer, "JPG");
    return bytes;
}

QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool nearColour(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= jpegTolerance &&
           qAbs(a.green() - b.green()) <= jpegTolerance &&
           qAbs(a.blue() - b.blue()) <= jpegTolerance;
}
