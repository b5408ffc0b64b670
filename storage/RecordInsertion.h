#pragma once

#include "storage/AccessRecord.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <functional>

class QSqlDatabase;
class QSqlError;

// The insert of a new record, one statement however full the id space is, and its audit event.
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
// id is stored as it is. The insert and its audit event, under the operator's login, are one
// transaction (AuditedWrite): both are stored or neither, and the whole transaction runs again
// after a reconnect; run again, it counts a row that is exactly the record as stored already
// instead of storing it twice. On success stored holds the row as the server stored it, with
// the id it used; otherwise error holds the text of the failure for the operator, and uncertain
// whether the connection broke while committing, so that the write may have landed. photo, when
// given, gets the photo's bytes as stored.
// key, drawn by the desk before the first attempt and kept while the operator may try again,
// is stored with the visit (a null one draws its own). After any failure the server is asked
// for it: a visit stored by a run whose answer was lost is the one stored, not stored twice; a
// commit whose answer was lost and whose key is not there stored nothing (notStoredText).
// before, when given, runs first in the same transaction (a departure the insert goes with): if it
// fails, nothing is stored.
using Before = std::function<bool(QSqlDatabase &db, QSqlError *error)>;
// eventExtra: values the insert's event carries beside the record's. sqlState, when given, gets
// the SQLSTATE of a failure the server gave.
bool insert(const AccessRecord &record, const QString &login, AccessRecord *stored, QString *error,
            bool *uncertain = nullptr, QByteArray *photo = nullptr, const QUuid &key = QUuid(),
            const Before &before = {}, const QJsonObject &eventExtra = {},
            QString *sqlState = nullptr);

extern const QString notStoredText;

} // namespace RecordInsertion
