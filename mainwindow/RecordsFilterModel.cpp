#include "mainwindow/RecordsFilterModel.h"

#include "search/SearchText.h"
#include "storage/AccessRecord.h"
#include "storage/BackgroundFree.h"
#include "storage/ListShift.h"
#include "units/UnitName.h"

#include <algorithm>

namespace {

const QString onSiteStatus = QStringLiteral("AUTHORIZED");

bool isOnSite(int row)
{
    return accessRecords.at(row).status == onSiteStatus;
}

// Whether a change in these roles can change a record's search key or status; the minute's
// recolouring of the status column cannot.
bool touchesTexts(const QList<int> &roles)
{
    return roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole);
}

} // namespace

RecordsFilterModel::RecordsFilterModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void RecordsFilterModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    for (const QMetaObject::Connection &connection : std::as_const(sourceConnections))
        disconnect(connection);
    sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        using Model = QAbstractItemModel;
        using Self = RecordsFilterModel;
        sourceConnections
            << connect(source, &Model::modelAboutToBeReset, this, &Self::aboutToReset)
            << connect(source, &Model::modelReset, this, &Self::reset)
            << connect(source, &Model::rowsAboutToBeInserted, this, &Self::aboutToInsert)
            << connect(source, &Model::rowsInserted, this, &Self::inserted)
            << connect(source, &Model::rowsAboutToBeRemoved, this, &Self::aboutToRemove)
            << connect(source, &Model::rowsRemoved, this, &Self::removed)
            << connect(source, &Model::rowsAboutToBeMoved, this, &Self::aboutToMove)
            << connect(source, &Model::rowsMoved, this, &Self::moved)
            << connect(source, &Model::layoutAboutToBeChanged, this, &Self::aboutToChangeLayout)
            << connect(source, &Model::layoutChanged, this, &Self::layoutChangedInSource)
            << connect(source, &Model::dataChanged, this, &Self::changed);
    }
    reset();
}

void RecordsFilterModel::setSearchText(const QString &newText)
{
    if (newText == text)
        return;
    beginRemap();
    text = newText;
    // "a101" or "101 bloco a" also finds the visits to that unit.
    const std::optional<UnitName> unit = UnitName::parse(text);
    query = SearchQuery(text, unit ? SearchText::unitForm(unit->display()) : QString());
    refilter();
}

void RecordsFilterModel::setOnSiteOnly(bool onSiteOnly)
{
    if (onSiteOnly == onSite)
        return;
    beginRemap();
    onSite = onSiteOnly;
    refilter();
}

int RecordsFilterModel::sourceRow(int row) const
{
    if (row < 0)
        return -1;
    if (everyRow)
        return row < everyRowCount ? row : -1;
    return size_t(row) < shown.size() ? shown[size_t(row)] : -1;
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

QModelIndex RecordsFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex RecordsFilterModel::parent(const QModelIndex &) const
{
    return {};
}

int RecordsFilterModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return everyRow ? everyRowCount : int(shown.size());
}

int RecordsFilterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool RecordsFilterModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex RecordsFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !sourceModel())
        return {};
    const int row = sourceRow(proxyIndex.row());
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex RecordsFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const int row = sourceIndex.row();
    if (everyRow)
        return row < everyRowCount ? createIndex(row, sourceIndex.column()) : QModelIndex();
    const int at = shownFrom(row);
    if (size_t(at) == shown.size() || shown[size_t(at)] != row)
        return {};
    return createIndex(at, sourceIndex.column());
}

void RecordsFilterModel::sort(int, Qt::SortOrder) {}

bool RecordsFilterModel::accepts(int row) const
{
    if (row < 0 || row >= onSiteMarks.size())
        return false;
    if (onSite && !onSiteMarks.at(row))
        return false;
    return query.isEmpty() || filter.accepts(row, query);
}

void RecordsFilterModel::adoptKeys(RecordFilter keys)
{
    adopted.swap(keys);
}

bool RecordsFilterModel::takeAdopted()
{
    const bool fits = adopted.size() == accessRecords.size() && adopted.size() > 0;
    if (fits)
        filter.swap(adopted);
    // Keys that did not fit belong to no list; the ones replaced go with them.
    freeInBackground(std::exchange(adopted, RecordFilter()));
    return fits;
}

void RecordsFilterModel::rekey()
{
    if (!takeAdopted())
        filter.setRecords(accessRecords);
    onSiteMarks.fill(0, accessRecords.size());
    onSiteRecords = 0;
    for (int row = 0; row < int(accessRecords.size()); ++row)
        setOnSiteMark(row, isOnSite(row));
}

void RecordsFilterModel::mapRows()
{
    shown.clear();
    everyRow = !onSite && query.isEmpty();
    if (everyRow) {
        shown.shrink_to_fit();
        everyRowCount = filter.size();
        return;
    }
    everyRowCount = 0;
    for (int row = 0; row < filter.size(); ++row) {
        if (accepts(row))
            shown.push_back(row);
    }
}

int RecordsFilterModel::shownFrom(int sourceRow) const
{
    return int(std::lower_bound(shown.cbegin(), shown.cend(), sourceRow) - shown.cbegin());
}

void RecordsFilterModel::aboutToReset()
{
    beginResetModel();
}

void RecordsFilterModel::reset()
{
    rekey();
    mapRows();
    endResetModel();
    emit countsChanged();
}

void RecordsFilterModel::aboutToInsert(const QModelIndex &parent, int first, int last)
{
    // Shown one to one, the rows are announced while the list is as the table shows it: the
    // selection answers the announcement, and the details panel reads the list.
    insertingEveryRow = !parent.isValid() && everyRow;
    if (insertingEveryRow)
        beginInsertRows({}, first, last);
}

void RecordsFilterModel::inserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    if (last == int(accessRecords.size()) - 1 && takeAdopted()) {
        // The rest of a load after its first screen: its keys came with it.
        onSiteMarks.resize(accessRecords.size(), char(0));
        for (int row = first; row <= last; ++row)
            setOnSiteMark(row, isOnSite(row));
    } else {
        for (int row = first; row <= last; ++row) {
            filter.insert(row, accessRecords.at(row));
            ListShift::insert(onSiteMarks, row, char(0));
            setOnSiteMark(row, isOnSite(row));
        }
    }
    if (insertingEveryRow) {
        insertingEveryRow = false;
        everyRowCount += count;
        endInsertRows();
    } else {
        // The rows after the new ones move down first, so that the table reads the list as it is
        // now while it hears of the rows that come.
        const int at = shownFrom(first);
        for (size_t i = size_t(at); i < shown.size(); ++i)
            shown[i] += count;
        std::vector<int> let;
        for (int row = first; row <= last; ++row) {
            if (accepts(row))
                let.push_back(row);
        }
        if (!let.empty()) {
            beginInsertRows({}, at, at + int(let.size()) - 1);
            shown.insert(shown.begin() + at, let.cbegin(), let.cend());
            endInsertRows();
        }
    }
    emit countsChanged();
}

void RecordsFilterModel::aboutToRemove(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Announced while the list still holds the rows, so that the view can still read them.
    removingFrom = everyRow ? first : shownFrom(first);
    removingTo = everyRow ? last : shownFrom(last + 1) - 1;
    if (removingFrom <= removingTo)
        beginRemoveRows({}, removingFrom, removingTo);
}

void RecordsFilterModel::removed(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int row = last; row >= first; --row) {
        setOnSiteMark(row, false);
        filter.remove(row);
        ListShift::remove(onSiteMarks, row);
    }
    const bool announced = removingFrom <= removingTo;
    if (everyRow) {
        everyRowCount -= count;
    } else {
        if (announced)
            shown.erase(shown.begin() + removingFrom, shown.begin() + removingTo + 1);
        for (size_t i = size_t(shownFrom(first)); i < shown.size(); ++i)
            shown[i] -= count;
    }
    removingFrom = removingTo = -1;
    if (announced)
        endRemoveRows();
    emit countsChanged();
}

void RecordsFilterModel::aboutToChangeLayout()
{
    beginRemap();
}

void RecordsFilterModel::aboutToMove(const QModelIndex &parent, int first, int last,
                                     const QModelIndex &destination, int row)
{
    const bool flat = !parent.isValid() && !destination.isValid();
    if (flat && everyRow) {
        // Shown one to one, the same move: a header over a million rows takes it far more
        // cheaply than a row that goes and one that comes.
        moving = beginMoveRows({}, first, last, {}, row) ? Moving::AsMove : Moving::NotTold;
    } else if (flat && first == last) {
        // A record whose entry time changed, while filtering: its keys go with it, so it stays
        // shown or hidden; shown, it moves among the rows shown, without filtering every row
        // again.
        moving = Moving::AmongShown;
        const int at = shownFrom(first);
        movingShownAt = at < int(shown.size()) && shown[size_t(at)] == first ? at : -1;
        if (movingShownAt >= 0) {
            // The rows shown that end before it: those before its new place, itself left out.
            const int to = row > last ? row - 1 : row;
            movingShownTo = to >= first ? shownFrom(to + 1) - 1 : shownFrom(to);
            if (movingShownTo != movingShownAt)
                beginMoveRows({}, movingShownAt, movingShownAt, {},
                              movingShownTo > movingShownAt ? movingShownTo + 1 : movingShownTo);
        }
    } else {
        moving = Moving::AsLayout;
        beginRemap();
    }
}

void RecordsFilterModel::moved(const QModelIndex &parent, int first, int last,
                               const QModelIndex &destination, int row)
{
    const bool flat = !parent.isValid() && !destination.isValid();
    if (flat) {
        // The destination counts rows before the move, as the model reports it.
        const auto moveOne = [this](int from, int to) {
            filter.move(from, to);
            ListShift::relocate(onSiteMarks, from, to);
        };
        const int count = last - first + 1;
        for (int i = 0; i < count; ++i) {
            if (row > last)
                moveOne(first, row - 1);
            else if (row < first)
                moveOne(first + i, row + i);
        }
    }
    switch (moving) {
    case Moving::AsMove:
        endMoveRows();
        break;
    case Moving::NotTold:
        break;
    case Moving::AmongShown: {
        // Every row after the one taken out comes one up, every row from its new place one
        // down; the order of the others stays.
        if (movingShownAt >= 0)
            shown.erase(shown.begin() + movingShownAt);
        const int to = row > last ? row - 1 : row;
        for (int &shownRow : shown) {
            shownRow -= int(shownRow > first);
            shownRow += int(shownRow >= to);
        }
        if (movingShownAt >= 0) {
            shown.insert(shown.begin() + movingShownTo, to);
            if (movingShownTo != movingShownAt)
                endMoveRows();
        }
        break;
    }
    case Moving::AsLayout:
        if (flat)
            mapRows();
        endRemap();
        break;
    }
    moving = Moving::AsLayout;
    movingShownAt = movingShownTo = -1;
}

void RecordsFilterModel::layoutChangedInSource()
{
    // Any order of the rows may have come: the keys follow the list anew.
    rekey();
    mapRows();
    endRemap();
    emit countsChanged();
}

void RecordsFilterModel::changed(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    const bool texts = touchesTexts(roles);
    if (texts) {
        for (int row = first; row <= last; ++row) {
            filter.replace(row, accessRecords.at(row));
            setOnSiteMark(row, isOnSite(row));
        }
    }
    if (!everyRow && texts) {
        // A record that no longer matches leaves the table, one that now matches enters it.
        for (int row = first; row <= last; ++row) {
            const int at = shownFrom(row);
            const bool wasShown = size_t(at) < shown.size() && shown[size_t(at)] == row;
            if (wasShown != accepts(row))
                changeShown(row, !wasShown);
        }
    }
    const int shownFirst = everyRow ? first : shownFrom(first);
    const int shownLast = everyRow ? last : shownFrom(last + 1) - 1;
    if (shownFirst <= shownLast)
        emit dataChanged(index(shownFirst, topLeft.column()),
                         index(shownLast, bottomRight.column()), roles);
    if (texts)
        emit countsChanged();
}

void RecordsFilterModel::changeShown(int sourceRow, bool show)
{
    const int at = shownFrom(sourceRow);
    if (show) {
        beginInsertRows({}, at, at);
        shown.insert(shown.begin() + at, sourceRow);
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        shown.erase(shown.begin() + at);
        endRemoveRows();
    }
}

void RecordsFilterModel::setOnSiteMark(int row, bool mark)
{
    char &held = onSiteMarks[row];
    onSiteRecords += int(mark) - int(held);
    held = mark;
}

void RecordsFilterModel::refilter()
{
    // As one change of layout, which the view takes in one pass: filtering row by row instead
    // tells the view of every run of rows that goes or comes, and every third row going costs
    // seconds over 100,000 rows.
    mapRows();
    endRemap();
    emit filterChanged();
}

void RecordsFilterModel::beginRemap()
{
    emit layoutAboutToBeChanged();
    // Taken after the announcement, which is when the selection keeps itself as indexes.
    remapFrom = persistentIndexList();
    remapSources.clear();
    remapSources.reserve(remapFrom.size());
    for (const QModelIndex &index : std::as_const(remapFrom))
        remapSources << QPersistentModelIndex(mapToSource(index));
}

void RecordsFilterModel::endRemap()
{
    QModelIndexList to;
    to.reserve(remapSources.size());
    for (const QPersistentModelIndex &source : std::as_const(remapSources))
        to << mapFromSource(source);
    changePersistentIndexList(remapFrom, to);
    remapFrom.clear();
    remapSources.clear();
    emit layoutChanged();
}
