#include "deliveries/ui/ParcelLabel.h"

#include "app/PrintedPage.h"
#include "app/Theme.h"
#include "codes/ui/Codes.h"
#include "deliveries/ParcelCode.h"

#include <QPainter>

#include <algorithm>

namespace ParcelLabel {

QSizeF pageMillimetres()
{
    return {60, 40};
}

void paint(QPainter &painter, const QRectF &page, const DeliveryStore::Parcel &parcel)
{
    // Millimetres to the device's units.
    const double unit = page.width() / pageMillimetres().width();
    const double margin = 3 * unit;
    const QRectF box = page.adjusted(margin, margin, -margin, -margin);
    painter.save();
    painter.fillRect(page, Theme::colour(Theme::paper));
    painter.setPen(Theme::colour(Theme::ink));
    // The unit across the top, to be seen on the shelf; below it the texts, and the QR code on
    // the right as high as there is room.
    double top = PrintedPage::paintLine(painter, box, box.top(), parcel.unitShown, 12, true);
    const double side = std::min(box.bottom() - top, box.width() * 0.45);
    Codes::paintQr(painter, QRectF(box.right() - side, top, side, side),
                   ParcelCode::content(parcel.id));
    const QRectF texts(box.left(), top, box.width() - side - 2 * unit, box.bottom() - top);
    const auto line = [&](const QString &text, bool bold = false) {
        if (!text.isEmpty())
            top = PrintedPage::paintLine(painter, texts, top, text, 6.5, bold);
    };
    line(parcel.residentName);
    line(QStringLiteral("Recebida em"));
    line(parcel.receivedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    line(parcel.carrier);
    line(parcel.code);
    line(QStringLiteral("Nº %1").arg(parcel.id), true);
    painter.restore();
}

QImage render(const DeliveryStore::Parcel &parcel, int dpi)
{
    return PrintedPage::render(pageMillimetres(), dpi, [&](QPainter &painter, const QRectF &page) {
        paint(painter, page, parcel);
    });
}

} // namespace ParcelLabel
