#pragma once

#include <QString>

// The statuses the desk itself writes and acts on; a record may hold any other text.
namespace VisitStatus {

// Registered and still inside: the visitor may leave.
inline const QString inside = QStringLiteral("AUTHORIZED");
// Left: the record holds the exit time.
inline const QString departed = QStringLiteral("FINALIZADO");
// Refused at the gate for a restriction: the attempt, its exit its entry.
inline const QString denied = QStringLiteral("DENIED");

} // namespace VisitStatus
