#pragma once

#include "privacy/DeskSettings.h"
#include "retention/RetentionJob.h"

#include <QDateTime>
#include <QString>

// Saving the desk settings: in one transaction under the retention lock, the values, their audit
// event and, when a period changed, the new periods applied at once with their own event. Either
// all of it is stored or nothing.
namespace SettingsUpdate {

// What the new periods changed goes to applied. False, with the server's text in error, when
// nothing was stored.
bool save(const QString &login, const DeskSettings::Values &values, const QDateTime &now,
          RetentionJob::Counts *applied, QString *error);

} // namespace SettingsUpdate
