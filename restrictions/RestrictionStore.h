#pragma once

#include "database/StoreResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The restrictions as "⛔ Restrições" and the registration form show them, one entered or lifted
// with its audit event, and the visitor typed matched against those in force.
namespace RestrictionStore {

struct Restriction {
    int id = 0;
    // Whom it keeps out: any of them may be empty, not all three.
    QString name;
    QString document;
    QString plate;
    QString reason;
    // The unit that asked for it, 0 for none, and as shown.
    int unit = 0;
    QString unitShown;
    // Null for ever.
    QDateTime until;
    QString createdBy;
    QDateTime createdAt;
};

struct Listing : StoreResult {
    // In force now, newest first.
    QList<Restriction> restrictions;
};

Listing inForce();
// A new one; the server names who entered it and when.
StoreResult add(const Restriction &restriction, const QString &login);
// Lifted with the reason, by the account logged in; one lifted already is refused.
StoreResult lift(const Restriction &restriction, const QString &reason, const QString &login);

// "⛔ Entrada restrita: <motivo> (registrada por <login> em <data>)", as the server words it too.
QString bandText(const Restriction &restriction);

// The restriction the visitor being typed meets, of those given: the whole name (case, accents
// and repeated blanks aside), the document or the plate by their letters and digits; of several,
// the oldest, which the server's check names too.
std::optional<Restriction> match(const QList<Restriction> &restrictions, const QString &name,
                                 const QString &document, const QString &plate);

} // namespace RestrictionStore
