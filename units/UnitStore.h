#pragma once

#include "database/StoreResult.h"
#include "units/UnitName.h"

#include <QList>
#include <QString>

// The units and residents as the "🏢 Unidades" window shows them, and a unit's deactivation,
// each with its audit event. A unit is never deleted: visits may name it.
namespace UnitStore {

struct Unit {
    int id = 0;
    UnitName name;
    QString description;
    bool active = true;
};

struct Resident {
    int id = 0;
    int unit = 0;
    QString name;
    QString phone;
    QString email;
    bool authorises = true;
    bool active = true;
};

struct Listing : StoreResult {
    // By block and number; residents by unit and name.
    QList<Unit> units;
    QList<Resident> residents;
};

// An empty text as the tables store it: empty, never NULL.
inline QString storedText(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

Listing list();
StoreResult setActive(const Unit &unit, bool active, const QString &login);
// A new unit (id 0) or the unit with its id changed; another unit with the same block and number
// is refused.
StoreResult saveUnit(const Unit &unit, const QString &login);
// A new resident (id 0) of its unit, or the resident with its id changed (deactivated too).
StoreResult saveResident(const Resident &resident, const QString &login);

} // namespace UnitStore
