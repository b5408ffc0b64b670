#include "mainwindow/LiveRecords.h"

#include "database/Connection.h"
#include "mainwindow/RecordListEditor.h"
#include "storage/AccessRecord.h"
#include "sync/RecordChanges.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>

LiveRecords::LiveRecords(RecordListEditor *list, QItemSelectionModel *selection,
                         std::function<void()> reloadAll, QObject *parent,
                         std::function<void()> selectionLost)
    : QObject(parent)
    , list(list)
    , selection(selection)
    , changeFeed(new RecordChanges(this))
    , reloadAll(std::move(reloadAll))
    , selectionLost(std::move(selectionLost))
{
    debounce.setSingleShot(true);
    debounce.setInterval(debounceMs);
    connect(&debounce, &QTimer::timeout, this, &LiveRecords::pass);
    connect(changeFeed, &RecordChanges::changed, this, &LiveRecords::changed);
}

void LiveRecords::changed(const QString &id)
{
    pending.insert(id);
    if (!debounce.isActive())
        debounce.start();
}

void LiveRecords::pass()
{
    if (pending.isEmpty())
        return;
    // Nothing moves under the operator's hands while a dialog is open, nor while the list is
    // loaded anew: the changes are read once the new list is on view.
    if (held || QApplication::activeModalWidget()) {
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
    const QModelIndexList rows = selection->selectedRows();
    const int selectedRow = rows.isEmpty() ? -1 : listRow(rows.first().row());
    if (selectedRow >= 0 && selectedRow < list->records().size()) {
        selected = list->records().at(selectedRow).id;
        selectedEntry = list->records().at(selectedRow).data_entrada;
    }

    // A change of the selected record, its photo too, shows in the details panel.
    const bool refresh = ids.contains(selected);
    ++passCount;
    if (ids.size() > reloadBeyond) {
        reloadAll();
        // A reload in the background: the record is selected again once it ends.
        if (held) {
            reselectPending = true;
            reselectId = selected;
            reselectEntry = selectedEntry;
            return;
        }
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

void LiveRecords::setHeld(bool hold)
{
    held = hold;
    if (held)
        return;
    if (std::exchange(reselectPending, false)) {
        select(reselectId, reselectEntry, true);
        emit applied(-1);
    }
    if (!pending.isEmpty() && !debounce.isActive())
        debounce.start();
}

bool LiveRecords::applyIds(const QStringList &ids)
{
    QHash<QString, AccessRecord> stored;
    if (!RecordChanges::read(ids, &stored))
        return false;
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
            const AccessRecord &now = list->records().at(row);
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
    if (id.isEmpty())
        return;
    // Gone, or not shown while the search or the on-site choice leaves it out: the panel must
    // not go on showing it.
    const int row = shownRow(list->rowOf(id, entry));
    if (row < 0) {
        if (selectionLost)
            selectionLost();
        return;
    }
    const QModelIndexList rows = selection->selectedRows();
    if (!refresh && rows.size() == 1 && rows.first().row() == row)
        return;
    selection->clear();
    // As the table's selectRow does it: the row becomes the current one, selected whole.
    const QModelIndex index = selection->model()->index(row, 0);
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The table shows the list through a filter, whose rows are the list's only while it filters
// nothing.
int LiveRecords::listRow(int tableRow) const
{
    const auto *filter = qobject_cast<const QAbstractProxyModel *>(selection->model());
    return filter ? filter->mapToSource(filter->index(tableRow, 0)).row() : tableRow;
}

int LiveRecords::shownRow(int listRow) const
{
    const auto *filter = qobject_cast<const QAbstractProxyModel *>(selection->model());
    if (!filter || listRow < 0)
        return listRow;
    return filter->mapFromSource(filter->sourceModel()->index(listRow, 0)).row();
}
