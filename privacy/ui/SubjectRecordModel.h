/*
 * Declares a flat table model that holds its own list of visits and takes its column order from
 * one enum.
 */
#pragma once

#include "storage/AccessRecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The visits of one data subject as the request dialog lists them.
class SubjectRecordModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The values are the view's column numbers. ColumnCount must stay last to equal their number,
    // now 6; a new column needs a case in both data() and headerData(), or it stays blank.
    enum Column {
        IdColumn,
        NameColumn,
        PhoneColumn,
        EmailColumn,
        PlateColumn,
        EntryColumn,
        ColumnCount
    };

    explicit SubjectRecordModel(QObject *parent = nullptr);

    void setRecords(const QList<AccessRecord> &records);
    // The reference shows the model's own list, so its contents change with the next setRecords().
    const QList<AccessRecord> &records() const { return list; }
    QStringList ids() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<AccessRecord> list;
};
