#include "mainwindow/RecordListEditor.h"

#include "mainwindow/RecordsTableModel.h"
#include "storage/BackgroundFree.h"
#include "storage/ListShift.h"
#include "storage/RecordOrder.h"

#include <algorithm>

RecordListEditor::RecordListEditor(RecordsTableModel *model)
    : model(model)
{
}

void RecordListEditor::replaceAll(QList<AccessRecord> records)
{
    model->beginResetModel();
    accessRecords.swap(records);
    model->endResetModel();
    freeInBackground(std::move(records));
}

void RecordListEditor::growTo(QList<AccessRecord> records)
{
    const int from = int(accessRecords.size());
    if (records.size() <= from) {
        replaceAll(std::move(records));
        return;
    }
    // The first records are the ones listed already, as they are: only the rows after them come.
    model->beginInsertRows({}, from, int(records.size()) - 1);
    accessRecords.swap(records);
    model->endInsertRows();
    freeInBackground(std::move(records));
}

int RecordListEditor::placeFor(const AccessRecord &record) const
{
    const auto place =
        std::lower_bound(accessRecords.cbegin(), accessRecords.cend(), record, RecordOrder::before);
    return int(place - accessRecords.cbegin());
}

int RecordListEditor::rowOf(const QString &id, const QString &entry) const
{
    // The sorted place of (entry, id) is where the record is, if the list has it with that time.
    AccessRecord probe;
    probe.id = id;
    probe.data_entrada = entry;
    const int place = placeFor(probe);
    if (place < accessRecords.size() && accessRecords.at(place).id == id)
        return place;
    for (int row = 0; row < accessRecords.size(); ++row) {
        if (accessRecords.at(row).id == id)
            return row;
    }
    return -1;
}

int RecordListEditor::insert(const AccessRecord &record)
{
    const int row = placeFor(record);
    model->beginInsertRows({}, row, row);
    ListShift::insert(accessRecords, row, record);
    model->endInsertRows();
    return row;
}

int RecordListEditor::update(const AccessRecord &record, const QString &oldEntry)
{
    const int from = rowOf(record.id, oldEntry);
    if (from < 0)
        return insert(record);

    // Its place among the others: the rows before it are unchanged by taking it out.
    int to = placeFor(record);
    if (to > from)
        --to;
    if (to != from) {
        // One move of a row, not one that goes and one that comes: the filter passes a move on as
        // it is, and the table's header (RecordsHeader) has nothing to do for it.
        model->beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        ListShift::relocate(accessRecords, from, to);
        model->endMoveRows();
    }
    accessRecords[to] = record;
    emit model->dataChanged(model->index(to, 0),
                            model->index(to, RecordsTableModel::actionsColumn));
    return to;
}

bool RecordListEditor::remove(const QString &id, const QString &entry)
{
    const int row = rowOf(id, entry);
    if (row < 0)
        return false;
    removeRow(row);
    return true;
}

void RecordListEditor::removeRow(int row)
{
    model->beginRemoveRows({}, row, row);
    ListShift::remove(accessRecords, row);
    model->endRemoveRows();
}
