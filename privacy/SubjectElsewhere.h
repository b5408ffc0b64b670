#pragma once

#include "audit/AuditedTransaction.h"
#include "privacy/DataSubjectSearch.h"

#include <QList>
#include <QString>
#include <QStringList>

// A data subject beyond the visits: a resident of the condominium with the same key, the
// authorisations that name the person as the visitor a resident expects, and the restrictions in
// force on the person (both by the whole name).
namespace SubjectElsewhere {

struct Found {
    // "Ana Souza (Bloco A · 101)"; a resident's data is kept and changed in "🏢 Unidades".
    QStringList residents;
    // The authorisations naming the person, anonymised with the visits.
    QList<int> authorisations;
    // The restrictions in force naming the person: kept while they are, as security needs.
    int restrictions = 0;
    bool ok = false;
    QString error;
};

Found find(DataSubjectSearch::Key key, const QString &typed);

// Inside the caller's transaction: the authorisations lose their visitor as a visit does.
bool anonymiseAuthorisations(AuditedTransaction &tx, const QList<int> &ids);

} // namespace SubjectElsewhere
