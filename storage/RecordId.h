#pragma once

#include <QString>

// Ids of new records: "#TX-" and a number without leading zeros. The drawn number is below
// 1,000,000; the insert moves on to a free number when it is taken, past 999,999 once every
// six-digit number is, so longer numbers are ids of the same form.
namespace RecordId {

// The id drawn at a moment: its milliseconds since the epoch, modulo 1,000,000.
QString draw(qint64 msecsSinceEpoch);
// Whether an id has the drawn form, so that the insert may choose another free number for it.
// Numbers of up to 18 digits, which a BIGINT holds.
bool isDrawn(const QString &id);
// The number of a drawn id; -1 for any other id.
qint64 number(const QString &id);

} // namespace RecordId
