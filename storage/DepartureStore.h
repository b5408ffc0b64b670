#pragma once

#include "storage/AccessRecord.h"

// The write of a visitor's departure: the exit time and the departed status, nothing else.
namespace DepartureStore {

enum class Outcome {
    Recorded, // stored holds the row as the server stored it
    Vanished, // no row has the id any more
    Failed,   // errorText holds the server's error, or why there was no server to ask
};

// Writes exitTime ("yyyy-MM-dd HH:mm:ss") into data_saida and VisitStatus::departed into status
// of the record with this id, with its audit event under the operator's login in the same
// transaction. Like every write of the desk it runs once more after a reconnect that lost it.
Outcome record(const QString &login, const QString &id, const QString &exitTime,
               AccessRecord *stored, QString *errorText);

} // namespace DepartureStore
