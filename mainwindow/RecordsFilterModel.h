#pragma once

#include "search/RecordFilter.h"
#include "search/SearchQuery.h"
#include "storage/AccessRecord.h"

#include <QAbstractProxyModel>
#include <QPersistentModelIndex>
#include <vector>

// The rows of the records table that the operator's search and the "on site" choice let
// through, in the list's order: it maps the rows of RecordsTableModel and copies no record. The
// search keys and the on-site marks follow every change of the list as the model reports it.
//
// With no search and every record chosen the mapping is the identity and holds nothing, so that
// a row that comes or goes costs the same at any size of the list; otherwise it is the sorted
// list of the rows let through. A general filtering proxy keeps two maps of every row and
// rebuilds both for each row that comes or goes, which at a million records took most of a save.
class RecordsFilterModel : public QAbstractProxyModel {
    Q_OBJECT

public:
    explicit RecordsFilterModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    void setSearchText(const QString &text);
    QString searchText() const { return text; }
    // Only the records whose status is "AUTHORIZED", i.e. the visitors still inside.
    void setOnSiteOnly(bool onSiteOnly);
    bool onSiteOnly() const { return onSite; }

    // Keys built elsewhere (on a load's thread) for the list that the next reset of the model, or
    // its next growth at its end, makes whole: taken then instead of being built here, when they
    // are as many as the records.
    void adoptKeys(RecordFilter keys);

    // Records in the list, and those of them on site.
    int allCount() const { return filter.size(); }
    int onSiteCount() const { return onSiteRecords; }

    // The row of accessRecords shown in this row of the table; -1 for none.
    int sourceRow(int row) const;
    // Copies of the records shown, in the table's order.
    QList<AccessRecord> shownRecords() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    // Never sorts: the list's order is the table's.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // After the counts above may have changed.
    void countsChanged();
    // After the rows shown were filtered anew by a change of the search or the choice.
    void filterChanged();

private:
    bool accepts(int sourceRow) const;
    // The keys and on-site marks of the whole list, built anew.
    void rekey();
    // The rows let through, counted anew over the whole list.
    void mapRows();
    // Where the rows from sourceRow on begin among those shown.
    int shownFrom(int sourceRow) const;

    void aboutToReset();
    void reset();
    void aboutToInsert(const QModelIndex &parent, int first, int last);
    void inserted(const QModelIndex &parent, int first, int last);
    void aboutToRemove(const QModelIndex &parent, int first, int last);
    void removed(const QModelIndex &parent, int first, int last);
    void aboutToChangeLayout();
    void aboutToMove(const QModelIndex &parent, int first, int last, const QModelIndex &destination,
                     int row);
    void moved(const QModelIndex &parent, int first, int last, const QModelIndex &destination,
               int row);
    void layoutChangedInSource();
    void changed(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                 const QList<int> &roles);
    void changeShown(int sourceRow, bool shown);
    void setOnSiteMark(int row, bool mark);
    void refilter();
    // A change of which rows are shown, as one change of layout: the selection and the current
    // row stay with their records while those are still shown.
    void beginRemap();
    void endRemap();

    // Whether the adopted keys fit the list as it is now, and if so takes them.
    bool takeAdopted();

    RecordFilter filter;
    RecordFilter adopted;
    // Whether each record of the list is on site; changed through ListShift, as the keys are.
    QList<char> onSiteMarks;
    int onSiteRecords = 0;
    QString text;
    SearchQuery query;
    bool onSite = false;
    // Whether every row of the list is shown at its own row; otherwise shown holds the rows of
    // the list shown, ascending.
    bool everyRow = true;
    int everyRowCount = 0;
    std::vector<int> shown;
    // Whether the rows that come were announced before the list took them.
    bool insertingEveryRow = false;
    // The rows that go, between a removal's announcement and its end.
    int removingFrom = -1;
    int removingTo = -1;
    // How a move of rows under way is told: as the same move, as a move among the rows shown
    // (one row while filtering; from movingShownAt to movingShownTo, -1 when it is not shown),
    // or as a change of layout.
    enum class Moving { AsMove, AmongShown, AsLayout, NotTold };
    Moving moving = Moving::AsLayout;
    int movingShownAt = -1;
    int movingShownTo = -1;
    QModelIndexList remapFrom;
    QList<QPersistentModelIndex> remapSources;
    QList<QMetaObject::Connection> sourceConnections;
};
