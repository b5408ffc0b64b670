#pragma once

#include "storage/AccessRecord.h"

class QSqlDatabase;
class QSqlError;

// The write of a visitor's departure: the exit time and the departed status, nothing else.
namespace DepartureStore {

enum class Outcome {
    Recorded, // stored holds the row as the server stored it
    Already,  // the visit was no longer open: stored holds it as it is, byLogin who let it out
    Vanished, // no row has the id any more
    Failed,   // errorText holds the server's error, or why there was no server to ask
};

// Writes exitTime ("yyyy-MM-dd HH:mm:ss") into data_saida and VisitStatus::departed into status
// of the record with this id, with its audit event under the operator's login in the same
// transaction, only while the visit is still open (VisitStatus::inside): a second desk that
// lets the same visitor out changes nothing and writes no event. Like every write of the desk it
// runs once more after a reconnect that lost it.
Outcome record(const QString &login, const QString &id, const QString &exitTime,
               AccessRecord *stored, QString *errorText, QString *byLogin = nullptr);

// The same departure as one step of the caller's transaction on db, for a write that lets a
// visitor out with something else. False at a failed statement, with its error; found and open
// tell what became of the visit, stored holds its row (as left when it was no longer open, with
// byLogin who let it out).
struct Step {
    bool found = false;
    bool open = false;
    AccessRecord stored;
    QString byLogin;
};
bool departIn(QSqlDatabase &db, const QString &login, const QString &id, const QString &exitTime,
              Step *step, QSqlError *error);

// "Saída já Registrada" and its text, for a visit that Already left.
QString alreadyTitle();
QString alreadyText(const AccessRecord &stored, const QString &byLogin);

} // namespace DepartureStore
