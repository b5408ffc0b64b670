#pragma once

#include <QSqlDatabase>
#include <QString>

// Parcels received at the gatehouse: table Encomendas, the owner's. Every operator reads,
// receives, hands over and returns parcels; the server names who received and who handed over
// and when, whatever a desk says, and lets a parcel leave AGUARDANDO once: of two desks handing
// over the same parcel, one wins. No desk role deletes one.
namespace DeliveriesSchema {

bool install(QSqlDatabase &db, QString *error);

// The channel on which the server tells every desk that the parcels changed.
inline const QString channel = QStringLiteral("encomendas");

inline const QString waiting = QStringLiteral("AGUARDANDO");
inline const QString handedOver = QStringLiteral("RETIRADA");
inline const QString returned = QStringLiteral("DEVOLVIDA");

} // namespace DeliveriesSchema
