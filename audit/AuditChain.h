#pragma once

#include <QString>
#include <functional>

class QSqlDatabase;

// The hash chain of Auditoria. The server computes it while inserting: each row stores the
// SHA-256 of its own content together with the previous row's hash, and inserters are serialised
// by a transaction-level advisory lock, so that the numbers run 1, 2, 3... in chain order with
// several desks at once. A row changed or removed behind the program's back no longer fits.
namespace AuditChain {

struct Check {
    bool readable = false;  // false: the trail could not be read (errorText says why)
    qint64 checked = 0;     // rows looked at
    qint64 firstBroken = 0; // number of the first row that does not fit; 0 when none
    qint64 lastId = 0;      // the newest row checked, and its hash: the next check's start
    QString lastHash;
    bool cancelled = false; // the progress asked to stop: nothing is known of the rest
    QString errorText;

    bool intact() const { return readable && firstBroken == 0; }
};

// Told the number of the row reached every few thousand rows; false stops the check.
using Progress = std::function<bool(qint64 reached)>;

// Creates (or renews) the chain's trigger on Auditoria. Failures are silent, like the rest of
// the start-up schema work: an Auditoria owned by another role keeps its owner's version.
void install(QSqlDatabase &db);

// Walks the whole trail in order and recomputes every hash on the server.
Check verify(QSqlDatabase &db);
// The same from the row after `afterId`, whose stored hash must be `afterHash`: the events after
// a check that passed. The caller makes sure that row still holds that hash.
Check verifyAfter(QSqlDatabase &db, qint64 afterId, const QString &afterHash,
                  const Progress &progress = {});

} // namespace AuditChain
