// The filter between the list and the records table, on its own: after every kind of change a
// model can report, its rows are the list's records that the search and the on-site choice let
// through, in the list's order, the model checker finds its signals consistent, and a selection
// made through it never lands on another record.
#include "TestRecords.h"
#include "mainwindow/RecordsFilterModel.h"
#include "storage/AccessRecord.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// visit() draws between this status and FINALIZADO, so a list usually holds records on both sides
// of the on-site choice.
const QString onSiteStatus = QStringLiteral("AUTHORIZED");

// accessRecords as a table, changed by every kind of change a model can report.
class ListModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(accessRecords.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 5;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const AccessRecord &r = accessRecords.at(index.row());
        // Column 0 answers the name and the other columns the id, which is why shownIds() and the
        // selection checks read column 1.
        return index.column() == 0 ? r.nome : r.id;
    }

    // `records` must hold at least one record, as Qt wants a last row no smaller than the first.
    void insertAt(int row, const QList<AccessRecord> &records)
    {
        // Both ends count: two records put at row 3 are announced as rows 3 to 4.
        beginInsertRows({}, row, row + int(records.size()) - 1);
        for (int i = 0; i < records.size(); ++i)
            accessRecords.insert(row + i, records.at(i));
        endInsertRows();
    }
    void removeAt(int row, int count)
    {
        // The last row is inclusive as well: two rows from row 4 are rows 4 to 5.
        beginRemoveRows({}, row, row + count - 1);
        accessRecords.remove(row, count);
        endRemoveRows();
    }
    void replaceAt(int row, const AccessRecord &record)
    {
        accessRecords[row] = record;
        // The new name or status may put the row on the other side of the filter, so this one
        // signal can make a row appear, change or vanish there.
        emit dataChanged(index(row, 0), index(row, 4), {Qt::DisplayRole});
    }
    // The colours only: no text changes.
    void recolour()
    {
        // The range ends at the last row, so the list must not be empty when this is called.
        emit dataChanged(index(0, 3), index(rowCount() - 1, 3), {Qt::ForegroundRole});
    }
    // One record from `from` to before the record now at `to` (the model's counting).
    void moveRow(int from, int to)
    {
        // Qt refuses a move to the row itself or to just behind it, as nothing would change. The
        // list must stay as it is then, because no move was announced.
        if (!beginMoveRows({}, from, from, {}, to))
            return;
        // The announced target counts the rows before the move, QList::move wants the place after
        // it. From 2 to 5 the record leaves row 2 first and lands on 4; from 5 to 2 the target
        // stays 2.
        accessRecords.move(from, to > from ? to - 1 : to);
        endMoveRows();
    }
    // The whole list in the other order.
    void reverse()
    {
        // This comes before the persistent indexes are collected, so that a proxy listening to it
        // can take its own first and have them moved along.
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        // Of five rows, row 1 goes to 5 - 1 - 1 = 3, and the middle row 2 stays where it is.
        for (const QModelIndex &index : before)
            after << this->index(rowCount() - 1 - index.row(), index.column());
        std::reverse(accessRecords.begin(), accessRecords.end());
        // Without this the persistent indexes would keep their row numbers and point at other
        // records after the reversal.
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }
    void replaceAll(const QList<AccessRecord> &records)
    {
        beginResetModel();
        accessRecords = records;
        endResetModel();
    }
};

AccessRecord visit(int number, QRandomGenerator &random)
{
    // Two names share "Ana" and two others do not, so a search for it can split the list. The name
    // and the status are both drawn from the given generator, so a seed settles the whole run.
    static const QStringList names = {"Ana Souza", "Bruno Lima", "Ana Paula", "Carla Dias"};
    return RecordBuilder(number, QString())
        .name(names.at(random.bounded(int(names.size()))))
        .status(random.bounded(2) ? onSiteStatus : QStringLiteral("FINALIZADO"));
}

QStringList shownIds(const RecordsFilterModel &filter)
{
    QStringList ids;
    for (int row = 0; row < filter.rowCount(); ++row)
        ids << filter.index(row, 1).data().toString();
    return ids;
}

// The expected rows are worked out without asking the filter, so a mistake in its bookkeeping
// cannot slip into both sides of the comparison.
QStringList expectedIds(const QString &text, bool onSiteOnly)
{
    return textsOf(recordsLetThrough(text, onSiteOnly), &AccessRecord::id);
}

} // namespace

class TestRecordsFilter : public QObject {
    Q_OBJECT

private slots:
    // accessRecords is global and outlives a test, so it is emptied on both sides of each one and
    // of each data row.
    void init() { accessRecords.clear(); }
    void cleanup() { accessRecords.clear(); }

    // Random changes of every kind, with the search and the choice changing between them.
    void followsEveryChange_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void followsEveryChange()
    {
        QFETCH(quint32, seed);
        // A failing seed can be run again by its row name and takes the same 300 steps.
        QRandomGenerator random(seed);
        // The number of the next record. It goes on counting from 13 after the start list, so an
        // inserted record does not share its number with an earlier one.
        int next = 1;
        QList<AccessRecord> start;
        for (; next <= 12; ++next)
            start << visit(next, random);
        // The rows are there before the models are built, so the filter has to pick them up from
        // setSourceModel() alone, without an insert signal.
        accessRecords = start;
        ListModel list;
        RecordsFilterModel filter;
        filter.setSourceModel(&list);
        // It listens to the filter for the rest of the test and turns an inconsistent signal or
        // index into a test failure at the moment it happens.
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QItemSelectionModel selection(&filter);
        // The empty text lets a later step take the search away again. The others are in lower
        // case although the names begin with capitals.
        const QStringList searches = {QString(), QStringLiteral("ana"), QStringLiteral("souza"),
                                      QStringLiteral("vis-1")};

        // What the selection holds whenever it reports a change, also in the middle of one of
        // the list: the details panel reads the record then.
        QStringList seen;
        // selectedRows(1) gives the index in column 1, the id, and counts a row only when all its
        // columns are selected. That is why the selection below is made with the Rows flag.
        connect(&selection, &QItemSelectionModel::selectionChanged, this, [&] {
            const QModelIndexList rows = selection.selectedRows(1);
            if (!rows.isEmpty())
                seen << rows.first().data().toString();
        });

        for (int step = 0; step < 300; ++step) {
            // A record selected; the selection must never move to another record.
            QString selected;
            if (filter.rowCount() > 0) {
                const int row = random.bounded(filter.rowCount());
                selection.select(filter.index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                // The id is noted before the change, since the row number may mean another record
                // afterwards.
                selected = filter.index(row, 1).data().toString();
            }
            // Selecting the row has just reported a change itself; from here on the list holds
            // only what is read during this step's change.
            seen.clear();
            // The ids this step removes or rewrites, simply joined. The search in it below is for
            // a part of the text, so VIS-1 is also found in VIS-12; that can only skip the last
            // check of a step, not make it fail.
            QString touched;
            const int size = int(accessRecords.size());
            const int kind = random.bounded(10);
            QString what;
            // Two kinds in ten insert, and a list of fewer than three records always does. The
            // branches below count on that: with three or more there is a pair to remove and a row
            // to change, move or drop.
            if (kind <= 1 || size < 3) {
                const int count = 1 + random.bounded(2);
                QList<AccessRecord> added;
                for (int i = 0; i < count; ++i)
                    added << visit(next++, random);
                // The bound is size + 1, so the row may equal the size, which appends.
                const int row = random.bounded(size + 1);
                what = QStringLiteral("insert at %1").arg(row);
                list.insertAt(row, added);
            } else if (kind == 2) {
                // At most size - 2, so two rows exist from there on: with three records the row is
                // 0 or 1.
                const int row = random.bounded(size - 1);
                what = QStringLiteral("remove at %1").arg(row);
                // Both ids are noted although perhaps one goes, because the count is drawn
                // afterwards.
                touched = accessRecords.at(row).id + accessRecords.at(row + 1).id;
                list.removeAt(row, 1 + random.bounded(2));
            } else if (kind == 3) {
                const int row = random.bounded(size);
                what = QStringLiteral("change at %1").arg(row);
                touched = accessRecords.at(row).id;
                // `next` is not advanced, as the id is overwritten with the old one. Name and
                // status are new, so the record can enter or leave the filter while keeping its
                // identity.
                AccessRecord changed = visit(next, random);
                changed.id = accessRecords.at(row).id;
                list.replaceAt(row, changed);
            } else if (kind == 4) {
                const int from = random.bounded(size);
                // The target may be the end of the list, or the record's own place, where
                // moveRow() does nothing and the filter must not change either.
                const int to = random.bounded(size + 1);
                what = QStringLiteral("move %1 to %2").arg(from).arg(to);
                list.moveRow(from, to);
            } else if (kind == 5) {
                what = QStringLiteral("reverse");
                list.reverse();
            } else if (kind == 6) {
                what = QStringLiteral("recolour");
                list.recolour();
            } else if (kind == 7) {
                what = QStringLiteral("search");
                // The text drawn can be the one already set; the rows have to be right then too.
                filter.setSearchText(searches.at(random.bounded(int(searches.size()))));
            } else if (kind == 8) {
                what = QStringLiteral("on-site choice");
                filter.setOnSiteOnly(!filter.onSiteOnly());
            } else {
                what = QStringLiteral("reload");
                // The mark for "all records": a reset clears a selection model, so no record can
                // be expected to stay selected.
                touched = QStringLiteral("*");
                QList<AccessRecord> reloaded = accessRecords;
                reloaded.removeAt(random.bounded(size));
                list.replaceAll(reloaded);
            }
            const QString context = QStringLiteral("step %1, %2").arg(step).arg(what);

            // Ids and order are compared at once, whatever the kind of change was.
            QCOMPARE(shownIds(filter), expectedIds(filter.searchText(), filter.onSiteOnly()));
            // The two counts ignore the filter's own settings: all records in one, and in the
            // other those the on-site choice would let through with no search.
            QVERIFY2(filter.allCount() == accessRecords.size(), qPrintable(context));
            QVERIFY2(filter.onSiteCount() == expectedIds(QString(), true).size(),
                     qPrintable(context));
            for (int row = 0; row < filter.rowCount(); ++row) {
                // The way there and back: a shown row leads to a source row, and an index on that
                // row leads to the same shown row again, from another column too.
                const int source = filter.sourceRow(row);
                QVERIFY2(source >= 0 && filter.mapFromSource(list.index(source, 2)).row() == row,
                         qPrintable(context));
            }
            const QModelIndexList rows = selection.selectedRows(1);
            QVERIFY2(rows.size() <= 1, qPrintable(context));
            // No selection is allowed here, as the change may have removed or hidden the record; a
            // different record is not.
            if (!rows.isEmpty())
                QVERIFY2(rows.first().data().toString() == selected, qPrintable(context));
            for (const QString &id : std::as_const(seen))
                QVERIFY2(id == selected, qPrintable(context + QStringLiteral(": read ") + id));
            // Left alone and still shown, the selected record stays selected.
            const bool kept = !selected.isEmpty() && !touched.contains(selected) &&
                              !touched.contains(QLatin1Char('*')) &&
                              shownIds(filter).contains(selected);
            if (kept)
                QVERIFY2(rows.size() == 1, qPrintable(context + QStringLiteral(": deselected")));
        }
    }

    // The minute's recolouring reaches the table for the rows shown, in that role alone.
    void recolouringPassesThrough()
    {
        QRandomGenerator random(7);
        for (int n = 1; n <= 6; ++n)
            accessRecords << visit(n, random);
        ListModel list;
        RecordsFilterModel filter;
        filter.setSourceModel(&list);
        // The choice hides the finished visits, so the source's range of rows has to be turned
        // into the filter's own. At least one on-site record is needed for the rows 0 to last
        // below.
        filter.setOnSiteOnly(true);
        // The spies start after the choice is made, so its own signals are not counted.
        QSignalSpy changed(&filter, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&filter, &RecordsFilterModel::countsChanged);
        list.recolour();
        // One signal from the first shown row to the last, in column 3, not one for each row.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), filter.index(0, 3));
        QCOMPARE(changed.first().at(1).toModelIndex(), filter.index(filter.rowCount() - 1, 3));
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{Qt::ForegroundRole});
        // A colour changes neither name nor status, so the counts are not announced again.
        QCOMPARE(counts.size(), 0);
    }

    // The columns keep their titles while the search lets no row through.
    void headersWithoutRows()
    {
        // init() has emptied the records, so the filter has a source with columns and no rows.
        ListModel list;
        RecordsFilterModel filter;
        filter.setSourceModel(&list);
        QCOMPARE(filter.rowCount(), 0);
        // ListModel sets no titles, so Qt's default answers: the section plus one, 2 for section
        // 1.
        QCOMPARE(filter.headerData(1, Qt::Horizontal).toInt(), 2);
    }
};

// Models and selection need no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRecordsFilter)
#include "tst_recordsfilter.moc"
