/*
 * Makes images whose colours are known beforehand and measures how far others stray from them.
 * Flat images serve as frames or, through jpegBytes, as stored photos, and are checked at one
 * point with centreOf and nearColour. The detailed portrait is meant for pixelError, which
 * compares two whole images.
 */
#include "TestImages.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

// Largest difference allowed in each channel on a scale of 0 to 255: a red of 231 is near 255, one
// of 230 is not.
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

QImage portrait()
{
    // The pixels start uninitialised; the gradient below covers the whole image before anything
    // else is drawn.
    QImage image(640, 480, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 640, 480);
    sky.setColorAt(0, QColor(0x1f, 0x6f, 0xeb));
    sky.setColorAt(1, QColor(0x2e, 0xa0, 0x43));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // Each stripe leans 480 pixels to the right on its way up, so the first starts at -480 to
    // reach the top left corner.
    for (int x = -480; x < 640; x += 80)
        painter.drawPolygon(QPolygon({{x, 480}, {x + 40, 480}, {x + 520, 0}, {x + 480, 0}}));
    painter.setBrush(QColor(0xf2, 0xc9, 0x66));
    painter.drawEllipse(QPoint(320, 170), 80, 90);
    QPainterPath body;
    // The body reaches down to 550 in an image 480 high, so its lower edge is cut off as in a real
    // portrait.
    body.addRoundedRect(QRectF(190, 290, 260, 260), 120, 120);
    painter.setBrush(QColor(0xda, 0x36, 0x33));
    painter.drawPath(body);
    painter.end();
    return image;
}

PixelError pixelError(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    PixelError error;
    // Images that cannot be compared count as wholly different, so a test that sets an upper limit
    // fails instead of passing on zeros.
    if (x.size() != y.size() || x.isNull()) {
        error.mean = error.max = 255;
        return error;
    }
    qint64 sum = 0;
    // Counts only the bytes of the pixels. Qt pads rows to 4 bytes: a width of 5 has 15 bytes of
    // colour in a row of 16, and the last one means nothing.
    const int bytes = x.width() * 3;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int i = 0; i < bytes; ++i) {
            const int d = qAbs(int(p[i]) - int(q[i]));
            sum += d;
            error.max = qMax(error.max, d);
        }
    }
    error.mean = double(sum) / (double(bytes) * x.height());
    return error;
}
