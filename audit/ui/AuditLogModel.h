#pragma once

#include "audit/AuditLog.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The audit trail newest first, read as the view scrolls: pages of pageSize events from AuditLog,
// each page the events numbered below the last one shown, so that the table is never read whole.
// The before and after values are not read here: the dialog asks for them when an event is
// selected.
class AuditLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TimeColumn, OperatorColumn, DeskColumn, ActionColumn, RecordColumn, ColumnCount };
    static constexpr int pageSize = 200;

    using Filter = AuditLog::Filter;

    explicit AuditLogModel(QObject *parent = nullptr);

    // Starts again from the newest event that fits the filter.
    void setFilter(const Filter &filter);
    void reload();

    qint64 eventId(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A page could not be read; emitted after the model has settled, never from inside a view's
    // request, so a box may be shown.
    void loadFailed(const QString &errorText);

private:
    using Event = AuditLog::Event;

    bool readPage(qint64 belowId, QList<Event> *page);

    Filter filter;
    QList<Event> events;
    bool complete = false;
};
