#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The codes the desk prints and reads, with zxing-cpp: a pass's or a shelf label's QR code, and
// the barcodes of a parcel's label.
namespace Codes {

enum class Kind {
    // A QR code alone: what the desk prints.
    Qr,
    // Whatever a carrier's label carries: Code 128 and the other linear codes, QR, DataMatrix.
    Label,
};

// What the first code of the kind in the frame holds; empty when it shows none.
QString read(const QImage &frame, Kind kind);

// A QR code holding content, centred in the area, in whole device pixels per module.
void paintQr(QPainter &painter, const QRectF &area, const QString &content);

} // namespace Codes
