/*
 * Reads what a visit is matched against into one value; if the units, today's authorisations or
 * the settings cannot be read, that value carries an error and none of the lists.
 */
#include "visitors/VisitContext.h"

#include "privacy/DeskSettings.h"

VisitContext VisitContext::load(bool mayRelease)
{
    VisitContext context;
    context.mayRelease = mayRelease;
    const UnitStore::Listing listing = UnitStore::list();
    const ExpectedStore::Listing today = ExpectedStore::today();
    const RestrictionStore::Listing restrictions = RestrictionStore::inForce();
    bool settingsRead = false;
    QString settingsError;
    const DeskSettings::Values settings = DeskSettings::load(&settingsRead, &settingsError);
    if (!listing.ok || !today.ok || !settingsRead) {
        // The first failure in this order gives the text.
        context.error = !listing.ok ? listing.message : !today.ok ? today.message : settingsError;
        // The member starts as true, so a failed read has to turn it off.
        context.destinationRequired = false;
        return context;
    }
    context.units = UnitDirectory(listing);
    context.expected = today.authorisations;
    context.restrictions = restrictions.restrictions;
    context.destinationRequired = settings.destinationRequired;
    return context;
}
