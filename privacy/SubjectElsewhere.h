#pragma once

#include "audit/AuditedTransaction.h"
#include "privacy/DataSubjectSearch.h"

#include <QList>
#include <QString>
#include <QStringList>

// A data subject beyond the visits: a resident of the condominium with the same key, the
// authorisations that name the person as the visitor a resident expects, the parcels the person
// took for a unit, and the restrictions in force on the person (all by the whole name).
namespace SubjectElsewhere {

// What is anonymised with the visits.
struct Named {
    QList<int> authorisations;
    QList<int> parcels;
    bool isEmpty() const { return authorisations.isEmpty() && parcels.isEmpty(); }
};

struct Found {
    // "Ana Souza (Bloco A · 101)"; a resident's data is kept and changed in "🏢 Unidades".
    QStringList residents;
    // The authorisations and parcels naming the person, anonymised with the visits.
    Named named;
    // The restrictions in force naming the person: kept while they are, as security needs.
    int restrictions = 0;
    bool ok = false;
    QString error;
};

Found find(DataSubjectSearch::Key key, const QString &typed);

// Inside the caller's transaction, through the owner's functions (no desk role may change either
// table so): the authorisations lose their visitor and the parcels their taker, as a visit does.
bool anonymise(AuditedTransaction &tx, const Named &named);

} // namespace SubjectElsewhere
