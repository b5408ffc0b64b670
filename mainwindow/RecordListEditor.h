#pragma once

#include "storage/AccessRecord.h"

class RecordsTableModel;

// Every change of accessRecords, each told to the table model as it happens: a whole new load,
// or one record stored, changed or removed, kept at the place a reload would give it. The
// store's writes use it with the row the server returned, and so can a departure or a change
// reported by another desk.
class RecordListEditor {
public:
    explicit RecordListEditor(RecordsTableModel *model);

    // The list becomes these records, in the load's order: one reset of the model.
    void replaceAll(QList<AccessRecord> records);
    // The list becomes these records, whose first ones are the records listed now, unchanged: the
    // rows after them come as one insert at the end, so that the rows on view and the selection
    // stay. A list no longer than the one listed replaces it.
    void growTo(QList<AccessRecord> records);
    // Puts a record at its place; returns its row.
    int insert(const AccessRecord &record);
    // The record with this id takes the new values and moves when its place changed; a record
    // the list does not hold yet is inserted. oldEntry, its data_entrada before the change,
    // finds it without a walk. Returns its row.
    int update(const AccessRecord &record, const QString &oldEntry);
    // Removes the record with this id; entry is its data_entrada as stored, which finds it
    // without a walk when the list holds that time. Returns whether it was there.
    bool remove(const QString &id, const QString &entry = {});
    // The row of the record with this id, or -1.
    int rowOf(const QString &id, const QString &entry = {}) const;
    // The list as it is: what the window reads of it, never writes.
    const QList<AccessRecord> &records() const { return accessRecords; }

private:
    // Where a record belongs among the others, in rows of the list as it is.
    int placeFor(const AccessRecord &record) const;
    void removeRow(int row);

    RecordsTableModel *model;
};
