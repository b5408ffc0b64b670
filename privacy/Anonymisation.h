#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class AuditedTransaction;
class QDateTime;
struct AccessRecord;

// Anonymising a visit: its name becomes "Visitante anonimizado", phone, e-mail, plate and model
// become empty and the photo goes; id, dates and status stay, so that the visits of a day still
// add up. A photo that goes is marked as removed (ControleAcesso.foto_expirada).
namespace Anonymisation {

inline const QString anonymisedName = QStringLiteral("Visitante anonimizado");

// Whether the record's texts are those of an anonymised visit.
bool isAnonymised(const AccessRecord &record);

// The entry date-time as bound to CAST(:x AS TIMESTAMP): "yyyy-MM-dd HH:mm:ss", or NULL for a
// period of 0 days, which no entry is older than.
QVariant cutoff(const QDateTime &now, int days);

// How many visits that entered before the cutoff still hold personal data, on the default
// connection; the server's retention anonymises those.
bool countOlderThan(const QVariant &cutoff, int *count, QString *error);
// Anonymises the visits with these ids inside the caller's transaction; the ids of those found
// go to anonymised (a visit deleted meanwhile is not among them).
bool anonymiseIds(AuditedTransaction &tx, const QStringList &ids, QStringList *anonymised);

} // namespace Anonymisation
