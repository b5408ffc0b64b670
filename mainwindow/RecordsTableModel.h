#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>

// The rows of the records table, read straight from accessRecords: row i is element i. No cell
// holds anything of its own, so a load of any size costs one reset. The list changes only
// through RecordListEditor, which tells the model about each change.
//
// The status column's colour is its Qt::ForegroundRole: grey for a visitor who left, yellow for
// one inside for longer than overstayHours by the desk's clock, green for every other record.
// It follows the clock: each minute the whole column is announced as changed in that role.
class RecordsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int statusColumn = 3;
    static constexpr int actionsColumn = 4;

    explicit RecordsTableModel(int overstayHours, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A new limit, from the settings as stored now: the colours follow at once.
    void setOverstayHours(int hours);

private:
    friend class RecordListEditor;

    // Reads the desk's clock and announces the status column's colours as changed.
    void followTheClock();

    int overstayHours;
    const QBrush statusBrush;
    const QBrush departedBrush;
    const QBrush deniedBrush;
    const QBrush overstayBrush;
    // Entries before this time ("yyyy-MM-dd HH:mm:ss") are stays longer than the limit.
    QString overstayBefore;
};
