/*
 * Lays the pass out from top to bottom on a page of the chosen size. paint measures in the
 * device's own units, taken from the page's width, so the same code serves the preview and the
 * printer. Each painted line gives the top of the next one, and the QR code takes the height that
 * remains.
 */
#include "pass/ui/PassLayout.h"

#include "app/PrintedPage.h"
#include "app/Theme.h"
#include "codes/ui/Codes.h"

#include <QPainter>

using PrintedPage::paintLine;

namespace PassLayout {

QSizeF pageMillimetres(Size size)
{
    switch (size) {
    case Size::Thermal80:
        return {80, 120};
    case Size::Card:
        return {54, 86};
    case Size::A6:
        // A6 leaves the switch, so the last return also answers for a number cast to Size from
        // outside the enum.
        break;
    }
    return {105, 148};
}

QString sizeName(Size size)
{
    switch (size) {
    case Size::Thermal80:
        return QStringLiteral("Bobina térmica de 80 mm");
    case Size::Card:
        return QStringLiteral("Cartão de 54 × 86 mm");
    case Size::A6:
        break;
    }
    return QStringLiteral("A6");
}

void paint(QPainter &painter, const QRectF &page, Size size, const Pass &pass)
{
    // Millimetres to the device's units.
    const double unit = page.width() / pageMillimetres(size).width();
    // On a thermal page 800 units wide, a millimetre is 10 units and the margin 40.
    const double margin = 4 * unit;
    const QRectF box = page.adjusted(margin, margin, -margin, -margin);
    painter.save();
    painter.fillRect(page, Theme::colour(Theme::paper));
    painter.setPen(Theme::colour(Theme::ink));
    // The point sizes follow the page: a card's lines are smaller than an A6's.
    const double scale = pageMillimetres(size).width() / 80.0;
    // A card's scale is 54 / 80 = 0.675, so the name's 12 points become 8.1 there.
    double top = box.top();
    top = paintLine(painter, box, top, pass.condominium, 11 * scale, true);
    top = paintLine(painter, box, top, QStringLiteral("VISITANTE"), 9 * scale, false);
    // The photo, in grey on a thermal printer, which prints no colour.
    const double photoHeight = box.height() * 0.30;
    QImage photo = pass.photo;
    if (size == Size::Thermal80 && !photo.isNull())
        photo = photo.convertToFormat(QImage::Format_Grayscale8);
    if (!photo.isNull()) {
        // On the thermal page the box is 72 × 112 mm and the photo's band 33.6 mm high, so a 640 ×
        // 480 photo is drawn 44.8 × 33.6 mm.
        const QSizeF fitted =
            QSizeF(photo.size()).scaled(QSizeF(box.width(), photoHeight), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.left(), top, fitted.width(), fitted.height()), photo);
    }
    // The band is skipped even without a photo, so the name stands at the same height either way.
    top += photoHeight + 2 * unit;
    top = paintLine(painter, box, top, pass.name, 12 * scale, true);
    if (!pass.destination.isEmpty())
        top = paintLine(painter, box, top, QStringLiteral("Destino: ") + pass.destination,
                        9 * scale, false);
    if (!pass.host.isEmpty())
        top = paintLine(painter, box, top, QStringLiteral("Autorizado por: ") + pass.host,
                        9 * scale, false);
    top = paintLine(painter, box, top, QStringLiteral("Entrada: ") + pass.entry, 9 * scale, false);
    top = paintLine(painter, box, top,
                    QStringLiteral("Válido até ") +
                        pass.validUntil.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                    9 * scale, true);
    top = paintLine(painter, box, top, pass.code, 9 * scale, false);
    // An empty destination or host takes no line above and leaves the code more room; a line added
    // above makes the code smaller.
    Codes::paintQr(painter, QRectF(box.left(), top + unit, box.width(), box.bottom() - top - unit),
                   pass.qrContent);
    painter.restore();
}

QImage render(Size size, const Pass &pass, int dpi)
{
    return PrintedPage::render(
        pageMillimetres(size), dpi,
        [&](QPainter &painter, const QRectF &page) { paint(painter, page, size, pass); });
}

} // namespace PassLayout
