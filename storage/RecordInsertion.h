#pragma once

#include "storage/AccessRecord.h"

class QSqlError;

// The insert of a new record, one statement and so one round trip however full the id space is.
namespace RecordInsertion {

// How many numbers after a taken drawn one the statement looks through for a free one, before
// it takes the number after the largest in use (at least 1,000,000). A bound, so that a nearly
// full space stays fast.
constexpr qint64 searchWindow = 1000;
// The drawn numbers: 0 to 999,999.
constexpr qint64 drawnSpace = 1000000;

// Stores the record. A drawn id (RecordId::isDrawn) that is taken is replaced in the statement
// by a free number: the first free one among the searchWindow numbers after it (wrapping from
// 999,999 to 0), else the number after the largest in use, with seven digits or more. Any other
// id is stored as it is. On success stored holds the row as the server stored it, with the id
// it used; otherwise error holds the server's error.
bool insert(const AccessRecord &record, AccessRecord *stored, QSqlError *error);

} // namespace RecordInsertion
