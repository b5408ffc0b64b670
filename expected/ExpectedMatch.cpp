/*
 * Keeps the authorisations marked valid when the list was read, each with its folded keys, and
 * looks up a visitor's name, document or plate among them.
 */
#include "expected/ExpectedMatch.h"

#include "search/SearchText.h"

ExpectedMatch::ExpectedMatch(const QList<ExpectedStore::Authorisation> &authorisations)
{
    for (const ExpectedStore::Authorisation &a : authorisations) {
        if (a.validNow)
            entries.append({nameKey(a.name), codeKey(a.document), codeKey(a.plate), a});
    }
}

QString ExpectedMatch::nameKey(const QString &name)
{
    return SearchText::fold(name).simplified();
}

QString ExpectedMatch::codeKey(const QString &documentOrPlate)
{
    // Punctuation and blanks don't count: "123.456-7" and "1234567" give the same key.
    QString key = SearchText::fold(documentOrPlate);
    key.removeIf([](QChar ch) { return !ch.isLetterOrNumber(); });
    return key;
}

std::optional<ExpectedStore::Authorisation>
ExpectedMatch::find(const QString &name, const QString &document, const QString &plate) const
{
    const QString nameWanted = nameKey(name);
    const QString documentWanted = codeKey(document);
    const QString plateWanted = codeKey(plate);
    // One equal key is enough, and the first entry in the list's order wins. Empty keys are
    // skipped, or two blank plates would match.
    for (const Entry &entry : entries) {
        if ((!entry.name.isEmpty() && entry.name == nameWanted) ||
            (!entry.document.isEmpty() && entry.document == documentWanted) ||
            (!entry.plate.isEmpty() && entry.plate == plateWanted))
            return entry.authorisation;
    }
    return std::nullopt;
}
