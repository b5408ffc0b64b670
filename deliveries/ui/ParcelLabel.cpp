#include "deliveries/ui/ParcelLabel.h"

#include "app/PrintedPage.h"
#include "app/Theme.h"
#include "codes/ui/Codes.h"
#include "deliveries/ParcelCode.h"

#include <QPainter>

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
    // The QR code on the right, as high as the label; the texts beside it.
    const double side = box.height();
    Codes::paintQr(painter, QRectF(box.right() - side, box.top(), side, side),
                   ParcelCode::content(parcel.id));
    const QRectF texts(box.left(), box.top(), box.width() - side - 2 * unit, box.height());
    double top = texts.top();
    top = PrintedPage::paintLine(painter, texts, top, parcel.unitShown, 11, true);
    if (!parcel.residentName.isEmpty())
        top = PrintedPage::paintLine(painter, texts, top, parcel.residentName, 7, false);
    top = PrintedPage::paintLine(painter, texts, top,
                                 QStringLiteral("Recebida em ") +
                                     parcel.receivedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                 7, false);
    if (!parcel.carrier.isEmpty())
        top = PrintedPage::paintLine(painter, texts, top, parcel.carrier, 7, false);
    if (!parcel.code.isEmpty())
        top = PrintedPage::paintLine(painter, texts, top, parcel.code, 7, false);
    PrintedPage::paintLine(painter, texts, top, QStringLiteral("Encomenda nº %1").arg(parcel.id), 7,
                           true);
    painter.restore();
}

QImage render(const DeliveryStore::Parcel &parcel, int dpi)
{
    return PrintedPage::render(pageMillimetres(), dpi, [&](QPainter &painter, const QRectF &page) {
        paint(painter, page, parcel);
    });
}

} // namespace ParcelLabel
