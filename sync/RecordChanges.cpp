/*
 * Tells which records other clients changed and reads their present state. The signal carries only
 * an id, and read() is a separate step, so a caller may gather several ids and fetch them
 * together.
 */
#include "sync/RecordChanges.h"

#include "database/SqlStatement.h"
#include "storage/RecordColumns.h"
#include "storage/RecordNotifications.h"
#include "storage/StoredRecord.h"
#include "sync/Notifications.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The ids travel as one JSON array, so that a burst is one statement with one bound value.
const char *const selectByIds =
    "SELECT " ZANDREL_RECORD_COLUMNS " FROM ControleAcesso "
    "WHERE id IN (SELECT jsonb_array_elements_text(CAST(:ids AS jsonb)))";

} // namespace

RecordChanges::RecordChanges(QObject *parent)
    : QObject(parent)
{
    Notifications::listen(this, RecordNotifications::channel,
                          [this](const QString &payload, bool fromThisDesk) {
                              // The desk's own writes have changed its list already.
                              if (fromThisDesk)
                                  return;
                              // A payload that yields no id is dropped without a signal.
                              const QString id = RecordNotifications::idOf(payload);
                              if (!id.isEmpty())
                                  emit changed(id);
                          });
}

RecordChanges::~RecordChanges()
{
    Notifications::stop(RecordNotifications::channel);
}

// Rows are added to the hash, which is not cleared first: an entry already there stays unless its
// id is read again.
bool RecordChanges::read(const QStringList &ids, QHash<QString, AccessRecord> *stored)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    // Ids 7 and 9 are sent as ["7","9"]; an empty list is sent as [], which matches no row and
    // still returns true.
    const QString json = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    SqlStatement select(
        selectByIds, [&json](QSqlQuery &query) { query.bindValue(QStringLiteral(":ids"), json); });
    select.setForwardOnly(true);
    if (!select.exec()) {
        qWarning("cannot read the changed records: %s", qPrintable(select.errorText()));
        return false;
    }
    while (select.query().next()) {
        AccessRecord record = storedRecord(select.query());
        stored->insert(record.id, std::move(record));
    }
    // Success says only that the statement ran; the caller finds deleted records by their absence
    // from the hash.
    return true;
}
