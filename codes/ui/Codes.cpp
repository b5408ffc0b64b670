/*
 * Decodes codes from images and paints QR codes, both with ZXing. read turns a frame into grey
 * pixels and returns the text of a valid result, while paintQr has qrModules encode the content
 * and draws the resulting grid square by square.
 */
#include "codes/ui/Codes.h"

#include "app/Theme.h"

#include <QPainter>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <cmath>

namespace {

// The code's modules, one bit each, with no margin: the page's white is its quiet zone.
ZXing::BitMatrix qrModules(const QString &content)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(0);
    writer.setEccLevel(4);
    return writer.encode(content.toStdString(), 0, 0);
}

} // namespace

namespace Codes {

QString read(const QImage &frame, Kind kind)
{
    if (frame.isNull())
        return {};
    // One byte per pixel, as Lum expects. The view borrows these pixels, so grey must outlive it,
    // and rows are padded to four bytes, hence the explicit row length: a width of 321 takes 324
    // bytes.
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(kind == Kind::Qr
                         ? ZXing::BarcodeFormat::QRCode
                         : ZXing::BarcodeFormat::LinearCodes | ZXing::BarcodeFormat::QRCode |
                               ZXing::BarcodeFormat::DataMatrix);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdWString(result.text()) : QString();
}

void paintQr(QPainter &painter, const QRectF &area, const QString &content)
{
    const ZXing::BitMatrix modules = qrModules(content);
    if (modules.width() == 0)
        return;
    // Whole pixels a module, so that a reader sees square modules at any dpi.
    const double side = std::min(area.width(), area.height());
    // With 25 modules in a side of 110, floor(4.4) gives 4, the code is 100 wide and 5 remain on
    // each side.
    const double module = std::floor(side / modules.width());
    // Under one unit per module nothing is drawn.
    if (module < 1)
        return;
    const double drawn = module * modules.width();
    const QPointF origin(area.center().x() - drawn / 2, area.center().y() - drawn / 2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colour(Theme::ink));
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            // Light modules are left unpainted, so the background shows through them.
            if (modules.get(x, y))
                painter.drawRect(
                    QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
        }
    }
    painter.restore();
}

} // namespace Codes
