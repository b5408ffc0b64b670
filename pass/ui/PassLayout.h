#pragma once

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The visitor's pass as it is printed: the photo, the name, the destination and the host, the
// entry time, "Válido até …", the code, the condominium's name and the QR code, laid out for one
// of the sizes a gatehouse prints on.
namespace PassLayout {

enum class Size { Thermal80, Card, A6 };

struct Pass {
    QImage photo;
    QString name;
    QString destination;
    QString host;
    QString entry;
    QDateTime validUntil;
    QString code;
    QString condominium;
    // What the QR code holds (PassCode::content).
    QString qrContent;
    // The size the settings choose first (Size's order).
    int size = 0;
};

// The page of the size, in millimetres: 80 × 120 on a thermal roll, 54 × 86 for a card, A6.
QSizeF pageMillimetres(Size size);
QString sizeName(Size size);

// The pass painted on a page of the size, the painter's device dpi dots per inch across it.
void paint(QPainter &painter, const QRectF &page, Size size, const Pass &pass);
// The same as a picture at dpi, for the preview and the tests.
QImage render(Size size, const Pass &pass, int dpi = 203);

} // namespace PassLayout
