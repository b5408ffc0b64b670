#pragma once

#include "audit/AuditEvent.h"
#include "privacy/DeskSettings.h"

#include <QStringList>
#include <QVariant>

// The audit events of data protection. The trail is append-only and can never be anonymised, so
// none of them holds personal data: settings, counts, record ids and the administrator's reason.
namespace PrivacyAudit {

// Only the settings that changed, each side with its value.
AuditEvent settingsChanged(const QString &login, const DeskSettings::Values &before,
                           const DeskSettings::Values &after);

// One run of the retention periods that changed something: how many visits lost their photo
// and how many were anonymised, the periods and the entry date-times they cut at (NULL for
// none), and what started it ("agendada" or "configuracoes").
struct RetentionRun {
    int photosRemoved = 0;
    int recordsAnonymised = 0;
    DeskSettings::Values periods;
    QVariant photoCutoff;
    QVariant dataCutoff;
    QString trigger;
};
AuditEvent retentionApplied(const QString &login, const RetentionRun &run);

// A data subject's visits exported for them, found by this kind of key ("telefone", "email" or
// "nome"): the ids exported, never the key's value.
AuditEvent subjectExported(const QString &login, const QString &keyKind, const QStringList &ids);
// A data subject's visits anonymised at their request, with the administrator's reason.
// authorisations: how many of the residents' authorisations named the person; parcels: how many
// parcels the person took.
AuditEvent subjectAnonymised(const QString &login, const QString &keyKind, const QStringList &ids,
                             const QString &reason, int authorisations = 0, int parcels = 0);

} // namespace PrivacyAudit
