#pragma once

#include <QString>

// Ids of new records: "#TX-" and a number below 1,000,000 without leading zeros.
namespace RecordId {

// The id drawn at a moment: its milliseconds since the epoch, modulo 1,000,000.
QString draw(qint64 msecsSinceEpoch);
// Whether an id has the drawn form, and so may be redrawn when it is taken.
bool isDrawn(const QString &id);
// The following number, wrapping from 999999 to 0.
QString next(const QString &id);

} // namespace RecordId
