#pragma once

#include "database/StoreResult.h"
#include "storage/AccessRecord.h"
#include "storage/RecordBinding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The store operations on table ControleAcesso, each write with its audit event under the
// operator's login in one transaction. They show nothing: each returns the outcome that the
// window tells the operator, and what the list needs to show the change.
namespace RecordStore {

struct Write : StoreResult {
    // The list must be loaded again: the write may have landed (the connection broke while
    // committing), or the row changed or went elsewhere.
    bool reload = false;
    // On success: the row as the server stored it.
    AccessRecord stored;
    // On success: the entry time the record had before an update, or the deleted one's.
    QString oldEntry;
    // On success: the photo's bytes as stored, when the write stored them.
    QByteArray photo;
    // On success of an insert that let the same visitor out first: that visit as stored, when it
    // was still open and so was let out.
    std::optional<AccessRecord> departed;
    // On failure: the server refused the visitor for a restriction in force (the message is the
    // restriction's band).
    bool restricted = false;
};

// An administrator's release of a restriction for this visit, with the reason: the server lets
// the visit in, and its event carries both.
struct Release {
    int restriction = 0;
    QString reason;
};

// Every record, newest first, through the same guard and reconnect as a statement. On failure
// the list is left alone and `error` holds the text for the operator.
bool load(QList<AccessRecord> *records, QString *error);
// key: the visit's, drawn before the first attempt and kept while the form may be saved again
// (RecordInsertion::insert); a null one draws its own.
// departing: the id of the same visitor's open visit, let out at exitTime in the same transaction
// (both stored or neither).
// A record of status DENIED is an attempt refused at the gate, stored as it is.
Write insert(const AccessRecord &record, const QString &login, const QUuid &key = QUuid(),
             const QString &departing = QString(), const QString &exitTime = QString(),
             const Release &release = {});
// With a version (the row's xmin when the edit opened), the update is refused when another
// client changed the row since; the version then becomes the current one, so that saving again
// overwrites deliberately. An id that is gone fails.
Write update(const AccessRecord &record, PhotoUpdate photo, QString *version, const QString &login);
Write remove(const QString &id, const QString &login);

} // namespace RecordStore
