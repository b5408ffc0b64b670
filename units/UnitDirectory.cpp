/*
 * Keeps a snapshot of a store listing in memory and answers the registration form's lookups from
 * it. The constructor does all the filling; the other methods only read, so a later change in the
 * store shows only in a directory built anew. An exact name goes through the key hash to a
 * position in the unit list, while completions walk that list in order.
 */
#include "units/UnitDirectory.h"

#include "search/SearchText.h"

UnitDirectory::UnitDirectory(const UnitStore::Listing &listing)
{
    for (const UnitStore::Unit &unit : listing.units) {
        if (!unit.active)
            continue;
        // The size before the append is the position the unit is about to take, so the insert must
        // come first: the first active unit gets 0. Skipped units leave no gap.
        byKey.insert(unit.name.key(), int(units.size()));
        units.append(unit);
    }
    for (const UnitStore::Resident &resident : listing.residents) {
        if (resident.active && resident.authorises)
            authorisersByUnit[resident.unit].append(resident);
    }
}

std::optional<UnitStore::Unit> UnitDirectory::unitNamed(const QString &typed) const
{
    const std::optional<UnitName> name = UnitName::parse(typed);
    if (!name)
        return std::nullopt;
    const auto found = byKey.constFind(name->key());
    if (found == byKey.cend())
        return std::nullopt;
    return units.at(*found);
}

QStringList UnitDirectory::completions(const QString &typed, int limit) const
{
    QStringList shown;
    const std::optional<UnitStore::Unit> whole = unitNamed(typed);
    if (whole)
        shown << whole->name.display();
    // What is typed so far: a block and the start of a number, the start of a number alone
    // (of any block, or a block of digits), or letters that begin a block.
    const std::optional<UnitName> partial = UnitName::parse(typed);
    QString letters = SearchText::fold(typed).toUpper();
    letters.removeIf([](QChar ch) { return !ch.isLetterOrNumber(); });
    // With "A" and "10" parsed, A 101 fits and B 101 does not. With "1" alone, 101 of any block
    // fits, and so does every unit of block "1".
    for (const UnitStore::Unit &unit : units) {
        if (shown.size() >= limit)
            break;
        bool fits = false;
        if (partial && !partial->block.isEmpty())
            fits =
                unit.name.block == partial->block && unit.name.number.startsWith(partial->number);
        else if (partial)
            fits =
                unit.name.number.startsWith(partial->number) || unit.name.block == partial->number;
        else
            fits = !letters.isEmpty() && unit.name.block.startsWith(letters);
        // The unit named whole already heads the list, so it is skipped by id.
        if (fits && !(whole && whole->id == unit.id))
            shown << unit.name.display();
    }
    return shown;
}

QList<UnitStore::Resident> UnitDirectory::authorisingResidents(int unit) const
{
    // A unit without authorising residents gives an empty list.
    return authorisersByUnit.value(unit);
}

QStringList UnitDirectory::authorisers(int unit) const
{
    QStringList names;
    for (const UnitStore::Resident &resident : authorisersByUnit.value(unit))
        names << resident.name;
    return names;
}
