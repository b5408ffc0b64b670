#pragma once

#include "units/UnitStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The active units and the residents who may authorise, as the registration form completes
// them: the units that what has been typed may still become, and a unit named whole.
class UnitDirectory {
public:
    UnitDirectory() = default;
    explicit UnitDirectory(const UnitStore::Listing &listing);

    bool isEmpty() const { return units.isEmpty(); }
    // The active unit a text names whole ("a101", "101 bloco a"); none otherwise.
    std::optional<UnitStore::Unit> unitNamed(const QString &typed) const;
    // The units shown ("Bloco A · 101") that the text may still become, the one it names first;
    // at most `limit`.
    QStringList completions(const QString &typed, int limit = 50) const;
    // The unit's active residents who may authorise visitors, and their names.
    QList<UnitStore::Resident> authorisingResidents(int unit) const;
    QStringList authorisers(int unit) const;

private:
    // By block and number, as the store lists them.
    QList<UnitStore::Unit> units;
    QHash<QString, int> byKey;
    QHash<int, QList<UnitStore::Resident>> authorisersByUnit;
};
