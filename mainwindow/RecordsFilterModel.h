#pragma once

#include "search/RecordFilter.h"
#include "search/SearchQuery.h"
#include "storage/AccessRecord.h"

#include <QSortFilterProxyModel>
#include <vector>

// The rows of the records table that the operator's search and the "on site" choice let
// through, in the list's order: it maps the rows of RecordsTableModel and copies no record. The
// search keys and the on-site marks follow every change of the list as the model reports it.
class RecordsFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit RecordsFilterModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    void setSearchText(const QString &text);
    QString searchText() const { return text; }
    // Only the records whose status is "AUTHORIZED", i.e. the visitors still inside.
    void setOnSiteOnly(bool onSiteOnly);
    bool onSiteOnly() const { return onSite; }

    // Records in the list, and those of them on site.
    int allCount() const { return filter.size(); }
    int onSiteCount() const { return onSiteRecords; }

    // The row of accessRecords shown in this row of the table; -1 for none.
    int sourceRow(int row) const;
    // Copies of the records shown, in the table's order.
    QList<AccessRecord> shownRecords() const;

    // Never sorts: the list's order is the table's.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // After the counts above may have changed.
    void countsChanged();
    // After the rows shown were filtered anew by a change of the search or the choice.
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // Kept in step with the list ahead of the proxy's own handling of each change.
    void rebuild();
    void inserted(const QModelIndex &parent, int first, int last);
    void removed(const QModelIndex &parent, int first, int last);
    void moved(const QModelIndex &parent, int first, int last, const QModelIndex &destination,
               int row);
    void changed(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void setOnSiteMark(int row, bool mark);
    void refilter();

    RecordFilter filter;
    std::vector<char> onSiteMarks;
    int onSiteRecords = 0;
    QString text;
    SearchQuery query;
    bool onSite = false;
    QList<QMetaObject::Connection> sourceConnections;
};
