#pragma once

#include "storage/AccessRecord.h"

class QSqlError;

// The write of a visitor's departure: the exit time and the departed status, nothing else.
namespace DepartureStore {

enum class Outcome {
    Recorded, // stored holds the row as the server stored it
    Vanished, // no row has the id any more
    Failed,   // error holds the server's error
};

// Writes exitTime ("yyyy-MM-dd HH:mm:ss") into data_saida and VisitStatus::departed into status
// of the record with this id.
Outcome record(const QString &id, const QString &exitTime, AccessRecord *stored, QSqlError *error);

} // namespace DepartureStore
