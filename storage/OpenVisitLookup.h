#pragma once

#include <QString>

// Whether the visitor about to be registered is still inside: an open visit (status AUTHORIZED,
// no exit) with the same phone digits, or with the same whole name, letter case, accents and
// blanks aside. Answered by the indexes of the data-subject lookup, so it stays fast at any
// number of visits.
namespace OpenVisitLookup {

struct OpenVisit {
    QString id;
    QString nome;
    QString entrada; // data_entrada as the server writes it
};

// The newest such visit in found (an empty id when there is none). False when the server could
// not be asked (error): the registration goes on without the question.
bool find(const QString &nome, const QString &telefone, OpenVisit *found, QString *error);

} // namespace OpenVisitLookup
