/*
 * Feeds a table view from a list of events that grows a page at a time. setFilter() and reload()
 * replace the list with its first page; after that the view asks canFetchMore() and calls
 * fetchMore(), which appends the page below the last row's id. Both paths read through readPage()
 * and then settle complete, which stops further requests until the next reload.
 */
#include "audit/ui/AuditLogModel.h"

#include "audit/AuditAction.h"

#include <QMetaObject>
#include <limits>

namespace {

const QString timeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

} // namespace

AuditLogModel::AuditLogModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void AuditLogModel::setFilter(const Filter &newFilter)
{
    filter = newFilter;
    reload();
}

void AuditLogModel::reload()
{
    QList<Event> page;
    // The largest id leaves the first page without an upper bound. Reading before the reset keeps
    // the old rows in place meanwhile.
    const bool ok = readPage(std::numeric_limits<qint64>::max(), &page);
    beginResetModel();
    events = page;
    // A page of fewer than 200 is the last one; a failed read also ends the paging, or the view
    // would keep asking.
    complete = !ok || page.size() < pageSize;
    endResetModel();
}

bool AuditLogModel::readPage(qint64 belowId, QList<Event> *page)
{
    QString error;
    if (AuditLog::readPage(filter, belowId, pageSize, page, &error))
        return true;
    // The text is captured by copy because error is gone when the queued call runs.
    QMetaObject::invokeMethod(
        this, [this, error] { emit loadFailed(error); }, Qt::QueuedConnection);
    return false;
}

qint64 AuditLogModel::eventId(int row) const
{
    return row >= 0 && row < events.size() ? events.at(row).id : 0;
}

int AuditLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(events.size());
}

int AuditLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AuditLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= events.size() || role != Qt::DisplayRole)
        return {};
    const Event &event = events.at(index.row());
    switch (index.column()) {
    case TimeColumn:
        return event.time.toString(timeFormat);
    case OperatorColumn:
        return event.operatorLogin;
    case DeskColumn:
        return event.desk;
    case ActionColumn:
        return AuditAction::caption(event.action);
    case RecordColumn:
        return event.recordId;
    default:
        return {};
    }
}

QVariant AuditLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return QStringLiteral("Data/Hora");
    case OperatorColumn:
        return QStringLiteral("Operador");
    case DeskColumn:
        return QStringLiteral("Estação");
    case ActionColumn:
        return QStringLiteral("Ação");
    case RecordColumn:
        return QStringLiteral("Registro");
    default:
        return {};
    }
}

bool AuditLogModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !complete;
}

void AuditLogModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || complete || events.isEmpty())
        return;
    QList<Event> page;
    if (!readPage(events.last().id, &page)) {
        complete = true;
        return;
    }
    complete = page.size() < pageSize;
    // When the total is a multiple of 200 the last page comes back empty, and beginInsertRows()
    // must not be given an empty range.
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(events.size()), int(events.size() + page.size() - 1));
    events.append(page);
    endInsertRows();
}
