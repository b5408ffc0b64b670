#pragma once

#include "audit/AuditAnchor.h"
#include "audit/AuditChain.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// The audit trail as the audit window reads it: pages of events newest first, one event's values,
// and the check of the chain, on the default connection.
namespace AuditLog {

struct Filter {
    QString text; // in the login, the action, the record id or the values; empty for all
    QDate from;   // first day shown, local time; null for no limit
    QDate to;     // last day shown; null for no limit
};

struct Event {
    qint64 id = 0;
    QDateTime time;
    QString operatorLogin;
    QString desk;
    QString action;
    QString recordId;
};

// Up to `limit` events that fit the filter, numbered below belowId, newest first (keyset paging
// on the primary key, so that no page costs more than the first). False with the server's error.
bool readPage(const Filter &filter, qint64 belowId, int limit, QList<Event> *page, QString *error);

// The before and after values of one event, as stored (JSON text or NULL), and its hash.
struct Values {
    QVariant before;
    QVariant after;
    QString hash;
};
bool readValues(qint64 id, Values *values, QString *error);

AuditChain::Check verifyChain();

// The chain, then an anchor: the desk's own, or one read from a file.
struct Verdict {
    AuditChain::Check chain;
    AuditAnchor::Anchor anchor;
    AuditAnchor::Hold anchorHold = AuditAnchor::Hold::Holds;
    QString errorText; // why the anchor could not be looked up
    qint64 after = 0;  // the chain was checked after this event, verified before; 0: all of it

    bool intact() const { return chain.intact() && anchorHold == AuditAnchor::Hold::Holds; }
};
// The check on a connection of the caller's, with the chain's progress, for a check on a thread
// of its own (ChainCheckTask): against the desk's own anchor, which moves on to the newest event
// when everything holds, the chain checked after the event of the desk's last check that passed,
// which must still be there with its hash; `whole` checks it all again. A cancelled check keeps
// nothing.
Verdict verifyAtDeskOn(QSqlDatabase &db, bool whole, const AuditChain::Progress &progress);
// Against an anchor read from a file; it keeps nothing.
Verdict verifyAgainstOn(QSqlDatabase &db, const AuditAnchor::Anchor &anchor,
                        const AuditChain::Progress &progress);
// Moves the desk's anchor on while it holds (after a login, when the audit window opens).
void advanceAnchor();

} // namespace AuditLog
