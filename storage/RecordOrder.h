#pragma once

#include <QStringView>

struct AccessRecord;

// The order of a load, "data_entrada DESC, id COLLATE "C" DESC" with the server's NULLS FIRST,
// reproduced in memory so that a record changed in place lands where a reload would put it.
// The id decides between equal entry times, so no two records tie.
namespace RecordOrder {

// Compares two entry times as the server writes a TIMESTAMP under DateStyle ISO
// ("2026-12-30 08:15:42", a fraction, " BC", "infinity"; empty for NULL): below zero when a is
// earlier than b. NULL comes after every time, as it sorts first in descending order.
int compareEntries(QStringView a, QStringView b);
// Compares ids as the "C" collation does: by code point, which is the byte order of UTF-8.
int compareIds(QStringView a, QStringView b);
// Whether a is listed before b.
bool before(const AccessRecord &a, const AccessRecord &b);

} // namespace RecordOrder
