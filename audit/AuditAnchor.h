#pragma once

#include <QDateTime>
#include <QString>

class QSqlDatabase;

// The newest audit event a desk has seen: its number and hash. The trail only grows, so an
// anchor that no longer holds (the event gone, or with another hash) shows a cut tail or a
// recomputed chain, which the chain alone cannot show: a trail cut at its end still links.
// Each desk keeps its own in a local state file, one per database; an administrator may also
// keep one apart, as a file.
namespace AuditAnchor {

struct Anchor {
    qint64 id = 0;
    QString hash;
    QDateTime seen; // when the desk saw it, or when the file was written

    bool isNull() const { return id <= 0; }
};

enum class Hold { Holds, Missing, Unreadable };

// The desk's anchor for the database of `db`; null when it has seen no event there yet.
Anchor stored(const QSqlDatabase &db);
// Keeps `anchor` as the desk's anchor for that database.
bool store(const QSqlDatabase &db, const Anchor &anchor);

// The newest event of the desk's last check that passed: the next check starts after it. Null
// before the first.
Anchor verified(const QSqlDatabase &db);
bool storeVerified(const QSqlDatabase &db, const Anchor &anchor);

// Forgets both anchors of that database, as for a new trail.
void forget(const QSqlDatabase &db);

// Whether the trail still holds the anchor's event with its hash. A null anchor holds.
Hold holds(QSqlDatabase &db, const Anchor &anchor, QString *error = nullptr);
// The trail's newest event, stamped now; null for an empty trail. False on a read error.
bool newest(QSqlDatabase &db, Anchor *anchor, QString *error = nullptr);
// Moves the desk's anchor to the newest event, but only while its anchor still holds: a cut
// tail that new events have grown over again stays visible. Errors are left to the next check.
void advance(QSqlDatabase &db);

// The file an administrator keeps apart: JSON with the number, the hash and the date.
bool writeFile(const QString &path, const Anchor &anchor, QString *error);
bool readFile(const QString &path, Anchor *anchor, QString *error);

// The state file that holds the desk's anchors.
QString statePath();

} // namespace AuditAnchor
