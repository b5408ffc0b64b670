#pragma once

#include "database/StoreResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The parcels as "📦 Encomendas" shows them: received, handed over to whoever takes them, or
// returned, each with its audit event.
namespace DeliveryStore {

struct Parcel {
    int id = 0;
    int unit = 0;
    QString unitShown;
    int resident = 0; // 0 for none
    QString residentName;
    QString carrier;
    QString code;
    QString description;
    QDateTime receivedAt;
    QString receivedBy;
    QString state;
    QDateTime handedAt;
    QString takenBy;
    QDateTime returnedAt;
    QString returnReason;
    bool hasPhoto = false;
    // The label's or the parcel's photo as JPEG, when one is received; lists do not read it.
    QByteArray photo;
};

enum class Filter { Waiting, HandedOver, All };

struct Listing : StoreResult {
    // Waiting ones oldest first; the others newest first, at most `limit`.
    QList<Parcel> parcels;
};

// What the list is narrowed to: a tracking code, a carrier or a resident holding the text, or the
// unit it names whole (its id, 0 for none).
struct Search {
    QString text;
    int unit = 0;
};

Listing list(Filter filter, const Search &search = {}, int limit = 500);
// The parcel with the id as the server holds it now; none when there is none or it cannot be
// read (error says which).
std::optional<Parcel> find(int id, QString *error);
// The parcel's photo as stored; empty when it has none or it cannot be read.
QByteArray photoOf(int id);
// How many parcels wait; -1 when it cannot be read.
int waitingCount();
// The carriers named for the latest 5,000 parcels, the most used first, and the usual ones.
QStringList carriers();

StoreResult receive(const Parcel &parcel, const QString &login);
// The parcels handed over together in one transaction: one taken meanwhile refuses them all,
// saying who took it and when.
StoreResult handOver(const QList<Parcel> &parcels, const QString &name, const QString &document,
                     const QString &login);
StoreResult giveBack(const Parcel &parcel, const QString &reason, const QString &login);

// The parcels waiting for a unit; -1 when it cannot be read.
int waitingFor(int unit);

} // namespace DeliveryStore
