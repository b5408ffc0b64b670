/*
 * Turns a frame to grey and has ZXing look for a QR code in it.
 */
#include "pass/ui/PassScanner.h"

#include <ZXing/ReadBarcode.h>

QString decodePass(const QImage &frame)
{
    if (frame.isNull())
        return {};
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at grey's pixels, so grey must live until the reading ends. QImage pads
    // its rows to 4 bytes, hence the explicit row length.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdWString(result.text()) : QString();
}
