#pragma once

#include "deliveries/DeliveryStore.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

// A parcel's shelf label: the unit large, the resident, the date received, the carrier and code,
// and a QR code of the parcel's id that the handover reads, on a 60 × 40 mm thermal label.
namespace ParcelLabel {

QSizeF pageMillimetres();
void paint(QPainter &painter, const QRectF &page, const DeliveryStore::Parcel &parcel);
QImage render(const DeliveryStore::Parcel &parcel, int dpi = 203);

} // namespace ParcelLabel
