#include "mainwindow/RecordsFilterModel.h"

#include "storage/AccessRecord.h"

namespace {

const QString onSiteStatus = QStringLiteral("AUTHORIZED");

bool isOnSite(int row)
{
    return accessRecords.at(row).status == onSiteStatus;
}

} // namespace

RecordsFilterModel::RecordsFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void RecordsFilterModel::setSourceModel(QAbstractItemModel *source)
{
    for (const QMetaObject::Connection &connection : std::as_const(sourceConnections))
        disconnect(connection);
    sourceConnections.clear();
    // Connected before the proxy's own handlers, which then filter with the keys already
    // changed; Qt calls the receivers of a signal in the order they were connected.
    if (source) {
        sourceConnections
            << connect(source, &QAbstractItemModel::modelReset, this, &RecordsFilterModel::rebuild)
            << connect(source, &QAbstractItemModel::rowsInserted, this,
                       &RecordsFilterModel::inserted)
            << connect(source, &QAbstractItemModel::rowsRemoved, this, &RecordsFilterModel::removed)
            << connect(source, &QAbstractItemModel::rowsMoved, this, &RecordsFilterModel::moved)
            << connect(source, &QAbstractItemModel::dataChanged, this,
                       &RecordsFilterModel::changed);
    }
    rebuild();
    QSortFilterProxyModel::setSourceModel(source);
}

void RecordsFilterModel::setSearchText(const QString &newText)
{
    if (newText == text)
        return;
    text = newText;
    query = SearchQuery(text);
    refilter();
}

void RecordsFilterModel::setOnSiteOnly(bool onSiteOnly)
{
    if (onSiteOnly == onSite)
        return;
    onSite = onSiteOnly;
    refilter();
}

int RecordsFilterModel::sourceRow(int row) const
{
    return mapToSource(index(row, 0)).row();
}

QList<AccessRecord> RecordsFilterModel::shownRecords() const
{
    QList<AccessRecord> records;
    const int rows = rowCount();
    records.reserve(rows);
    for (int row = 0; row < rows; ++row)
        records << accessRecords.at(sourceRow(row));
    return records;
}

void RecordsFilterModel::sort(int, Qt::SortOrder) {}

bool RecordsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (sourceRow < 0 || sourceRow >= int(onSiteMarks.size()))
        return false;
    if (onSite && !onSiteMarks[size_t(sourceRow)])
        return false;
    return query.isEmpty() || filter.accepts(sourceRow, query);
}

void RecordsFilterModel::rebuild()
{
    filter.setRecords(accessRecords);
    onSiteMarks.assign(size_t(accessRecords.size()), 0);
    onSiteRecords = 0;
    for (int row = 0; row < int(accessRecords.size()); ++row)
        setOnSiteMark(row, isOnSite(row));
    emit countsChanged();
}

void RecordsFilterModel::inserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int row = first; row <= last; ++row) {
        filter.insert(row, accessRecords.at(row));
        onSiteMarks.insert(onSiteMarks.begin() + row, 0);
        setOnSiteMark(row, isOnSite(row));
    }
    emit countsChanged();
}

void RecordsFilterModel::removed(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int row = last; row >= first; --row) {
        setOnSiteMark(row, false);
        filter.remove(row);
        onSiteMarks.erase(onSiteMarks.begin() + row);
    }
    emit countsChanged();
}

void RecordsFilterModel::moved(const QModelIndex &parent, int first, int last,
                               const QModelIndex &destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    // The destination counts rows before the move, as the model reports it.
    const auto moveOne = [this](int from, int to) {
        filter.move(from, to);
        const char mark = onSiteMarks[size_t(from)];
        onSiteMarks.erase(onSiteMarks.begin() + from);
        onSiteMarks.insert(onSiteMarks.begin() + to, mark);
    };
    const int count = last - first + 1;
    for (int i = 0; i < count; ++i) {
        if (row > last)
            moveOne(first, row - 1);
        else if (row < first)
            moveOne(first + i, row + i);
    }
}

void RecordsFilterModel::changed(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent().isValid())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        filter.replace(row, accessRecords.at(row));
        setOnSiteMark(row, isOnSite(row));
    }
    emit countsChanged();
}

void RecordsFilterModel::setOnSiteMark(int row, bool mark)
{
    char &held = onSiteMarks[size_t(row)];
    onSiteRecords += int(mark) - int(held);
    held = mark;
}

void RecordsFilterModel::refilter()
{
    // As one change of layout, which the view takes in one pass: filtering row by row instead
    // tells the view of every run of rows that goes or comes, and every third row going costs
    // seconds over 100,000 rows. The selection is kept where its row stays.
    invalidate();
    emit filterChanged();
}
