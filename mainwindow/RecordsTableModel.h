#pragma once

#include <QAbstractTableModel>
#include <QBrush>

// The rows of the records table, read straight from accessRecords: row i is element i. No cell
// holds anything of its own, so a load of any size costs one reset. The list changes only
// through RecordListEditor, which tells the model about each change.
class RecordsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int actionsColumn = 4;

    explicit RecordsTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    friend class RecordListEditor;

    const QBrush statusBrush;
};
