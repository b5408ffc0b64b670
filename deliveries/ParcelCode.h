#pragma once

#include <QString>

// What a parcel's shelf label's QR code holds: the parcel's id, so that reading the label at the
// handover finds it. It opens nothing by itself (the handover still asks who takes the parcel),
// so it is not signed as a visitor's pass is.
namespace ParcelCode {

QString content(int id);
// The parcel's id in a label's content, or 0 for any other text.
int idOf(const QString &content);

} // namespace ParcelCode
