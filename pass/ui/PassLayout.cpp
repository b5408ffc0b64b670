#include "pass/ui/PassLayout.h"

#include "app/Theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

constexpr double mmPerInch = 25.4;

// The code's modules, one bit each, with no margin: the page's white is its quiet zone.
ZXing::BitMatrix qrModules(const QString &content)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(0);
    writer.setEccLevel(4);
    return writer.encode(content.toStdString(), 0, 0);
}

void paintQr(QPainter &painter, const QRectF &area, const QString &content)
{
    const ZXing::BitMatrix modules = qrModules(content);
    if (modules.width() == 0)
        return;
    // Whole pixels a module, so that a reader sees square modules at any dpi.
    const double side = std::min(area.width(), area.height());
    const double module = std::floor(side / modules.width());
    if (module < 1)
        return;
    const double drawn = module * modules.width();
    const QPointF origin(area.center().x() - drawn / 2, area.center().y() - drawn / 2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colour(Theme::ink));
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            if (modules.get(x, y))
                painter.drawRect(
                    QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
        }
    }
    painter.restore();
}

// A line of text in the box's width, cut short with "…" when it does not fit.
double paintLine(QPainter &painter, const QRectF &box, double top, const QString &text,
                 double pointSize, bool bold)
{
    QFont font = painter.font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(QRectF(box.left(), top, box.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
    return top + metrics.height() * 1.15;
}

} // namespace

namespace PassLayout {

QSizeF pageMillimetres(Size size)
{
    switch (size) {
    case Size::Thermal80:
        return {80, 120};
    case Size::Card:
        return {54, 86};
    case Size::A6:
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
    const double margin = 4 * unit;
    const QRectF box = page.adjusted(margin, margin, -margin, -margin);
    painter.save();
    painter.fillRect(page, Theme::colour(Theme::paper));
    painter.setPen(Theme::colour(Theme::ink));
    // The point sizes follow the page: a card's lines are smaller than an A6's.
    const double scale = pageMillimetres(size).width() / 80.0;
    double top = box.top();
    top = paintLine(painter, box, top, pass.condominium, 11 * scale, true);
    top = paintLine(painter, box, top, QStringLiteral("VISITANTE"), 9 * scale, false);
    // The photo, in grey on a thermal printer, which prints no colour.
    const double photoHeight = box.height() * 0.30;
    QImage photo = pass.photo;
    if (size == Size::Thermal80 && !photo.isNull())
        photo = photo.convertToFormat(QImage::Format_Grayscale8);
    if (!photo.isNull()) {
        const QSizeF fitted =
            QSizeF(photo.size()).scaled(QSizeF(box.width(), photoHeight), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.left(), top, fitted.width(), fitted.height()), photo);
    }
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
    paintQr(painter, QRectF(box.left(), top + unit, box.width(), box.bottom() - top - unit),
            pass.qrContent);
    painter.restore();
}

QImage render(Size size, const Pass &pass, int dpi)
{
    const QSizeF mm = pageMillimetres(size);
    QImage image(qRound(mm.width() / mmPerInch * dpi), qRound(mm.height() / mmPerInch * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / mmPerInch * 1000));
    image.setDotsPerMeterY(qRound(dpi / mmPerInch * 1000));
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), size, pass);
    painter.end();
    return image;
}

} // namespace PassLayout
