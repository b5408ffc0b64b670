#include "sync/RecordChanges.h"

#include "database/Connection.h"
#include "database/SqlStatement.h"
#include "storage/RecordNotifications.h"
#include "storage/StoredRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The ids travel as one JSON array, so that a burst is one statement with one bound value.
const char *const selectByIds =
    "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status FROM ControleAcesso "
    "WHERE id IN (SELECT jsonb_array_elements_text(CAST(:ids AS jsonb)))";

} // namespace

RecordChanges::RecordChanges(QObject *parent)
    : QObject(parent)
{
    subscribe();
    // The driver forgets its subscriptions when the connection closes.
    if (Connection *connection = Connection::instance())
        connect(connection, &Connection::reconnected, this, &RecordChanges::subscribe);
}

RecordChanges::~RecordChanges()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (db.isOpen() && db.driver())
        db.driver()->unsubscribeFromNotification(RecordNotifications::channel);
}

void RecordChanges::subscribe()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (!db.isOpen() || !db.driver())
        return;
    QSqlDriver *driver = db.driver();
    // A new driver after a reopen; the old one's connection went with it.
    disconnect(driver, &QSqlDriver::notification, this, nullptr);
    if (!driver->subscribedToNotifications().contains(RecordNotifications::channel) &&
        !driver->subscribeToNotification(RecordNotifications::channel))
        qWarning("cannot listen to the changes of other desks: %s",
                 qPrintable(driver->lastError().text()));
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString &name, QSqlDriver::NotificationSource source,
                   const QVariant &payload) { notified(name, int(source), payload); });
}

void RecordChanges::notified(const QString &name, int source, const QVariant &payload)
{
    // The desk's own writes have changed its list already.
    if (name != RecordNotifications::channel || source == QSqlDriver::SelfSource)
        return;
    const QString id = RecordNotifications::idOf(payload.toString());
    if (!id.isEmpty())
        emit changed(id);
}

bool RecordChanges::read(const QStringList &ids, QHash<QString, AccessRecord> *stored)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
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
    return true;
}
