#pragma once

#include "expected/ExpectedStore.h"
#include "restrictions/RestrictionStore.h"
#include "units/UnitDirectory.h"

#include <QList>
#include <QString>

// What the registration form completes and matches a visit against, read when it opens: the
// active units with their residents who authorise, today's authorisations, the restrictions in
// force, and whether a visit must name its destination.
struct VisitContext {
    UnitDirectory units;
    QList<ExpectedStore::Authorisation> expected;
    bool destinationRequired = true;
    // The restrictions in force, and whether this operator may release one (an administrator).
    QList<RestrictionStore::Restriction> restrictions;
    bool mayRelease = false;
    // The server's text when any of it could not be read; the form then completes nothing and
    // requires no destination, and says so.
    QString error;

    static VisitContext load(bool mayRelease = false);
};
