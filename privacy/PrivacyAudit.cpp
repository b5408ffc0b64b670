/*
 * Builds the audit events of data protection as plain values: each function fills in the login,
 * the action and the JSON, and leaves the storing to its caller. Only a change of settings has a
 * before side; the other events tell what was done in their after side alone. Visits go in by id
 * and count, and a search by the kind of its key.
 */
#include "privacy/PrivacyAudit.h"

#include "audit/Audit.h"
#include "audit/AuditAction.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// A null cutoff becomes a JSON null; toString() alone would turn it into empty text.
QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() ? QJsonValue() : QJsonValue(value.toString());
}

} // namespace

namespace PrivacyAudit {

AuditEvent settingsChanged(const QString &login, const DeskSettings::Values &before,
                           const DeskSettings::Values &after)
{
    // The two sides are compared as JSON, so a setting that toJson leaves out would change without
    // appearing in the event.
    const Audit::Change change =
        Audit::changedFields(DeskSettings::toJson(before), DeskSettings::toJson(after));
    return {login, AuditAction::settingsChanged, {}, change.before, change.after};
}

AuditEvent retentionApplied(const QString &login, const RetentionRun &run)
{
    return {login,
            AuditAction::retentionApplied,
            {},
            {},
            {{QStringLiteral("fotos_removidas"), run.photosRemoved},
             {QStringLiteral("registros_anonimizados"), run.recordsAnonymised},
             {DeskSettings::photoDaysKey, run.periods.photoDays},
             {DeskSettings::dataDaysKey, run.periods.dataDays},
             {QStringLiteral("fotos_com_entrada_antes_de"), textOrNull(run.photoCutoff)},
             {QStringLiteral("dados_com_entrada_antes_de"), textOrNull(run.dataCutoff)},
             {QStringLiteral("origem"), run.trigger}}};
}

AuditEvent subjectExported(const QString &login, const QString &keyKind, const QStringList &ids)
{
    return {login,
            AuditAction::subjectExported,
            {},
            {},
            {{QStringLiteral("linhas"), int(ids.size())},
             {QStringLiteral("busca_por"), keyKind},
             {QStringLiteral("registros"), QJsonArray::fromStringList(ids)}}};
}

AuditEvent subjectAnonymised(const QString &login, const QString &keyKind, const QStringList &ids,
                             const QString &reason, int authorisations, int parcels)
{
    QJsonObject after{{QStringLiteral("linhas"), int(ids.size())},
                      {QStringLiteral("busca_por"), keyKind},
                      {QStringLiteral("registros"), QJsonArray::fromStringList(ids)},
                      {QStringLiteral("motivo"), reason}};
    // The two counts are written only above 0: with 2 authorisations and no parcels the event has
    // "autorizacoes" at 2 and no "encomendas" at all.
    if (authorisations > 0)
        after.insert(QStringLiteral("autorizacoes"), authorisations);
    if (parcels > 0)
        after.insert(QStringLiteral("encomendas"), parcels);
    return {login, AuditAction::subjectAnonymised, {}, {}, after};
}

} // namespace PrivacyAudit
