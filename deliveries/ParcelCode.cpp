/*
 * Turns a parcel's id into the text of its label and back, as a fixed prefix followed by the id in
 * decimal.
 */
#include "deliveries/ParcelCode.h"

namespace {

const QString prefix = QStringLiteral("ZANDREL-ENCOMENDA;");

} // namespace

namespace ParcelCode {

QString content(int id)
{
    return prefix + QString::number(id);
}

int idOf(const QString &content)
{
    const QString text = content.trimmed();
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int id = text.mid(prefix.size()).toInt(&ok);
    // Zero, a negative or overflowing number, or trailing letters give 0.
    return ok && id > 0 ? id : 0;
}

} // namespace ParcelCode
