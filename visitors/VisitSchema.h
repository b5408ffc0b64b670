#pragma once

#include <QSqlDatabase>
#include <QString>

// Whom a visit came to see: the columns of ControleAcesso added for it, all NULL by default so
// that a desk of an earlier version, which names its columns, still inserts and updates visits.
// - documento: the visitor's document as the form took it;
// - unidade: the unit visited (Unidades);
// - autorizado_por: who authorised, the name as it was at the registration;
// - autorizacao: the authorisation used (Autorizacoes); a single-use one is used up by the
//   insert itself, so two desks cannot both use it.
namespace VisitSchema {

// After the units' and the authorisations' steps.
bool install(QSqlDatabase &db, QString *error);

// SQLSTATEs of an insert whose authorisation no longer holds, or was used up by another visit.
inline const QString authorisationNotValid = QStringLiteral("ZE001");
inline const QString authorisationUsed = QStringLiteral("ZE002");

} // namespace VisitSchema
