#include "sync/ui/LiveRecords.h"

#include "database/Connection.h"
#include "database/SqlStatement.h"
#include "mainwindow/RecordListEditor.h"
#include "storage/AccessRecord.h"
#include "storage/RecordNotifications.h"
#include "storage/StoredRecord.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTableView>

namespace {

// The ids travel as one JSON array, so that a burst is one statement with one bound value.
const char *const selectByIds =
    "SELECT id, nome, telefone, email, placa, modelo, data_entrada::text AS data_entrada, "
    "data_saida::text AS data_saida, status FROM ControleAcesso "
    "WHERE id IN (SELECT jsonb_array_elements_text(CAST(:ids AS jsonb)))";

} // namespace

LiveRecords::LiveRecords(RecordListEditor *list, QTableView *table, std::function<void()> reloadAll,
                         QObject *parent)
    : QObject(parent)
    , list(list)
    , table(table)
    , reloadAll(std::move(reloadAll))
{
    debounce.setSingleShot(true);
    debounce.setInterval(debounceMs);
    connect(&debounce, &QTimer::timeout, this, &LiveRecords::pass);
    subscribe();
    // The driver forgets its subscriptions when the connection closes.
    if (Connection *connection = Connection::instance())
        connect(connection, &Connection::reconnected, this, &LiveRecords::subscribe);
}

LiveRecords::~LiveRecords()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (db.isOpen() && db.driver())
        db.driver()->unsubscribeFromNotification(RecordNotifications::channel);
}

void LiveRecords::subscribe()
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

void LiveRecords::notified(const QString &name, int source, const QVariant &payload)
{
    // The desk's own writes have changed its list already.
    if (name != RecordNotifications::channel || source == QSqlDriver::SelfSource)
        return;
    const QString id = RecordNotifications::idOf(payload.toString());
    if (id.isEmpty())
        return;
    pending.insert(id);
    if (!debounce.isActive())
        debounce.start();
}

void LiveRecords::pass()
{
    if (pending.isEmpty())
        return;
    // Nothing moves under the operator's hands while a dialog is open.
    if (QApplication::activeModalWidget()) {
        debounce.start();
        return;
    }
    const QStringList ids(pending.cbegin(), pending.cend());
    pending.clear();
    // While the server is out of reach nothing can be read; the list is loaded once it is back.
    if (Connection *connection = Connection::instance(); connection && !connection->isUp())
        return;

    QString selected;
    QString selectedEntry;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    const int selectedRow = rows.isEmpty() ? -1 : listRow(rows.first().row());
    if (selectedRow >= 0 && selectedRow < accessRecords.size()) {
        selected = accessRecords.at(selectedRow).id;
        selectedEntry = accessRecords.at(selectedRow).data_entrada;
    }

    // A change of the selected record, its photo too, shows in the details panel.
    const bool refresh = ids.contains(selected);
    ++passCount;
    if (ids.size() > reloadBeyond) {
        reloadAll();
        select(selected, selectedEntry, true);
        emit applied(-1);
        return;
    }
    // A failed read says nothing to the operator: the connection's own recovery reloads.
    if (!applyIds(ids))
        return;
    select(selected, selectedEntry, refresh);
    emit applied(int(ids.size()));
}

bool LiveRecords::applyIds(const QStringList &ids)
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
    QHash<QString, AccessRecord> stored;
    while (select.query().next()) {
        AccessRecord record = storedRecord(select.query());
        stored.insert(record.id, std::move(record));
    }
    for (const QString &id : ids) {
        const auto found = stored.constFind(id);
        if (found == stored.cend()) {
            list->remove(id);
            continue;
        }
        // Its entry as stored finds it without a walk, unless the change moved it; unchanged
        // records are left alone.
        const int row = list->rowOf(id, found->data_entrada);
        if (row >= 0) {
            const AccessRecord &now = accessRecords.at(row);
            if (RecordFormat::sameTexts(now, *found))
                continue;
            list->update(*found, QString(now.data_entrada));
        } else {
            list->insert(*found);
        }
    }
    return true;
}

void LiveRecords::select(const QString &id, const QString &entry, bool refresh)
{
    QItemSelectionModel *selection = table->selectionModel();
    if (id.isEmpty())
        return;
    // Not shown while the search or the on-site choice leaves it out.
    const int row = shownRow(list->rowOf(id, entry));
    if (row < 0)
        return;
    const QModelIndexList rows = selection->selectedRows();
    if (!refresh && rows.size() == 1 && rows.first().row() == row)
        return;
    selection->clear();
    table->selectRow(row);
}

// The table shows the list through a filter, whose rows are the list's only while it filters
// nothing.
int LiveRecords::listRow(int tableRow) const
{
    const auto *filter = qobject_cast<const QAbstractProxyModel *>(table->model());
    return filter ? filter->mapToSource(filter->index(tableRow, 0)).row() : tableRow;
}

int LiveRecords::shownRow(int listRow) const
{
    const auto *filter = qobject_cast<const QAbstractProxyModel *>(table->model());
    if (!filter || listRow < 0)
        return listRow;
    return filter->mapFromSource(filter->sourceModel()->index(listRow, 0)).row();
}
