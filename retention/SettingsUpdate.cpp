/*
 * Stores changed desk settings and applies new periods in one transaction: lock, read the old
 * values, write the new ones, append the event, apply, commit.
 */
#include "retention/SettingsUpdate.h"

#include "audit/AuditedTransaction.h"
#include "privacy/PrivacyAudit.h"

namespace {

const QString settingsTrigger = QStringLiteral("configuracoes");

} // namespace

namespace SettingsUpdate {

bool save(const QString &login, const DeskSettings::Values &values, const QDateTime &now,
          RetentionJob::Counts *applied, QString *error)
{
    *applied = {};
    AuditedTransaction tx;
    // Another desk's run, or another administrator's save, finishes first; the values before
    // are then read as that one left them.
    if (!RetentionJob::waitForLock(tx)) {
        *error = tx.errorText();
        return false;
    }
    bool read = false;
    // Read before the save below: afterwards both sides would compare equal, and neither the event
    // nor the new periods would follow.
    const DeskSettings::Values before = DeskSettings::load(tx, &read);
    if (!read) {
        *error = tx.errorText();
        return false;
    }
    bool stored = DeskSettings::save(tx, values);
    if (stored && before != values)
        stored = tx.append(PrivacyAudit::settingsChanged(login, before, values));
    if (stored && !before.samePeriods(values))
        stored = RetentionJob::apply(tx, login, values, now, settingsTrigger, applied);
    // The counts may already be filled when the commit fails, so they are cleared again.
    if (!stored || !tx.commit()) {
        *applied = {};
        *error = tx.errorText();
        return false;
    }
    return true;
}

} // namespace SettingsUpdate
