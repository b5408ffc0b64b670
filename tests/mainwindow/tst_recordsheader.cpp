// The records table's row header against Qt's own, each under a table over a list of its own,
// after the same rows came, went and moved: the same rows in the same places.
#include "mainwindow/RecordsHeader.h"

#include <QApplication>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

constexpr int rowHeight = 45;
// 300 rows of 45 pixels are 13500, against a window 900 high, so there is plenty to scroll and the
// rows named in the changes exist.
constexpr int startRows = 300;

using Change = std::function<void(QStringListModel &)>;

// One table with its model, set up the same for both headers, so that the header class is the one
// difference between two of them.
struct Table {
    explicit Table(QHeaderView *header)
    {
        QStringList rows;
        for (int i = 0; i < startRows; ++i)
            rows << QStringLiteral("Visitante %1").arg(i);
        model.setStringList(rows);
        // The view takes ownership of the header. With a null pointer it keeps the one Qt gave it,
        // which is the reference.
        if (header)
            view.setVerticalHeader(header);
        view.setModel(&model);
        view.verticalHeader()->setMinimumSectionSize(rowHeight);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Hidden, the header still decides where the rows lie, so the comparison holds for it.
        view.verticalHeader()->setVisible(false);
        view.resize(400, 20 * rowHeight);
        view.show();
    }

    // Declared before the view, so it is destroyed after it and the view does not outlive its
    // model.
    QStringListModel model;
    QTableView view;
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestRecordsHeader : public QObject {
    Q_OBJECT

private slots:
    void sameRowsAsQtsHeader_data()
    {
        QTest::addColumn<Change>("change");
        // The values are captured by copy, since the change runs after this function has returned.
        // A QVERIFY inside leaves only the lambda; the test is marked as failed but goes on.
        const auto remove = [](int row, int count) {
            return Change([=](QStringListModel &m) { QVERIFY(m.removeRows(row, count)); });
        };
        // The target counts the rows before the move: 0 to 151 puts the first row at place 150.
        const auto move = [](int from, int to) {
            return Change([=](QStringListModel &m) { QVERIFY(m.moveRows({}, from, 1, {}, to)); });
        };
        QTest::newRow("first goes") << remove(0, 1);
        QTest::newRow("middle goes") << remove(150, 1);
        QTest::newRow("last goes") << remove(startRows - 1, 1);
        QTest::newRow("several go") << remove(40, 25);
        QTest::newRow("all go") << remove(0, startRows);
        QTest::newRow("middle to top") << move(150, 0);
        QTest::newRow("top to middle") << move(0, 151);
        QTest::newRow("last to top") << move(startRows - 1, 0);
        // Several changes without a paint between them: 300 rows become 301, 300, still 300 after
        // the move, 303 and at last 302.
        QTest::newRow("comes, goes, moves") << Change([](QStringListModel &m) {
            QVERIFY(m.insertRows(0, 1));
            QVERIFY(m.removeRows(200, 1));
            QVERIFY(m.moveRows({}, 100, 1, {}, 0));
            QVERIFY(m.insertRows(50, 3));
            QVERIFY(m.removeRows(m.rowCount() - 1, 1));
        });
    }

    void sameRowsAsQtsHeader()
    {
        QFETCH(Change, change);
        Table ours(new RecordsHeader);
        Table qts(nullptr);
        // Scrolled down, where a stale header would place rows wrongly.
        for (Table *t : {&ours, &qts})
            t->view.scrollTo(t->model.index(120, 0), QAbstractItemView::PositionAtTop);
        change(ours.model);
        change(qts.model);
        // Views put off part of their layout until events are handled, so the scroll bars are
        // compared after that.
        QApplication::processEvents();

        const QHeaderView *mine = ours.view.verticalHeader();
        const QHeaderView *reference = qts.view.verticalHeader();
        // The counts come first, as the loop below asks both headers for the same rows. After "all
        // go" both are 0 and the loop does not run.
        QCOMPARE(mine->count(), ours.model.rowCount());
        QCOMPARE(mine->count(), reference->count());
        QCOMPARE(mine->length(), reference->length());
        QCOMPARE(ours.view.verticalScrollBar()->maximum(), qts.view.verticalScrollBar()->maximum());
        QCOMPARE(ours.view.verticalScrollBar()->value(), qts.view.verticalScrollBar()->value());
        for (int row = 0; row < mine->count(); ++row) {
            QCOMPARE(mine->sectionPosition(row), reference->sectionPosition(row));
            // Checked against the constant as well, so that two headers wrong in the same way
            // would not pass.
            QCOMPARE(mine->sectionSize(row), rowHeight);
        }
        // Steps of 7 pixels meet a row of 45 at least six times, at changing distances from its
        // edge. Below the last row both tables have to answer -1.
        for (int y = 0; y < ours.view.viewport()->height(); y += 7) {
            QCOMPARE(ours.view.rowAt(y), qts.view.rowAt(y));
            const int row = ours.view.rowAt(y);
            if (row >= 0)
                QCOMPARE(ours.model.index(row, 0).data(), qts.model.index(row, 0).data());
        }
    }

    void followsAModelGivenLater()
    {
        Table ours(new RecordsHeader);
        QStringListModel other(QStringList(40, QStringLiteral("Visitante")));
        ours.view.setModel(&other);
        // The model given first is still alive and changes, but the header must no longer listen
        // to it: 40 rows stay 40.
        QVERIFY(ours.model.removeRows(0, 10));
        QCOMPARE(ours.view.verticalHeader()->count(), 40);
        QVERIFY(other.removeRows(5, 3));
        QCOMPARE(ours.view.verticalHeader()->count(), 37);
        // 40 - 3 = 37 rows, so 37 * 45 = 1665 pixels.
        QCOMPARE(ours.view.verticalHeader()->length(), 37 * rowHeight);
    }
};

QTEST_MAIN(TestRecordsHeader)
#include "tst_recordsheader.moc"
