#include "storage/ListShift.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Bytes no two neighbourhoods of which look alike, so that a misplaced piece shows.
std::vector<unsigned char> pattern(size_t size)
{
    std::vector<unsigned char> bytes(size);
    QRandomGenerator random(size);
    for (unsigned char &byte : bytes)
        byte = static_cast<unsigned char>(random.bounded(256));
    return bytes;
}

QList<QString> numbered(qsizetype size)
{
    QList<QString> list;
    list.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

class TestListShift : public QObject {
    Q_OBJECT

private slots:
    // Every split gives what one memmove gives, in either direction, overlapping or not.
    void movesAsMemmove_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("shift"); // negative: towards the start
        QTest::addColumn<int>("parts");
        QTest::newRow("one step right, 2 parts") << 4099 << 240 << 2;
        QTest::newRow("one step left, 2 parts") << 4099 << -240 << 2;
        QTest::newRow("one byte right, 7 parts") << 65536 << 1 << 7;
        QTest::newRow("one byte left, 7 parts") << 65536 << -1 << 7;
        QTest::newRow("odd shift right, 3 parts") << 100003 << 3 << 3;
        QTest::newRow("odd shift left, 3 parts") << 100003 << -3 << 3;
        QTest::newRow("parts too short for the shift") << 1000 << 240 << 8;
        QTest::newRow("no overlap right") << 1000 << 1000 << 4;
        QTest::newRow("no overlap left") << 1000 << -1500 << 4;
        QTest::newRow("one part") << 5000 << -32 << 1;
    }

    void movesAsMemmove()
    {
        QFETCH(int, size);
        QFETCH(int, shift);
        QFETCH(int, parts);
        const size_t room = size_t(std::abs(shift));
        const std::vector<unsigned char> original = pattern(size_t(size) + room);
        // The moved bytes start at the shift's side of the buffer, so both ends stay inside it.
        const size_t from = shift < 0 ? room : 0;
        const size_t to = from + size_t(ptrdiff_t(shift));
        std::vector<unsigned char> expected = original;
        std::memmove(expected.data() + to, expected.data() + from, size_t(size));
        std::vector<unsigned char> moved = original;
        ListShift::moveBytes(moved.data() + to, moved.data() + from, size_t(size), parts);
        QVERIFY(moved == expected);
    }

    // Large enough to be split among threads by the plain call.
    void movesLargeBlocks()
    {
        const size_t size = size_t(24) << 20;
        for (const ptrdiff_t shift : {ptrdiff_t(240), ptrdiff_t(-240)}) {
            const std::vector<unsigned char> original = pattern(size + 240);
            const size_t from = shift < 0 ? 240 : 0;
            const size_t to = size_t(ptrdiff_t(from) + shift);
            // Through a copy of the block: GCC 12 at -O2 takes a memmove here for one out of
            // bounds (-Warray-bounds).
            const std::vector<unsigned char> block(original.begin() + ptrdiff_t(from),
                                                   original.begin() + ptrdiff_t(from + size));
            std::vector<unsigned char> expected = original;
            std::copy(block.begin(), block.end(), expected.begin() + ptrdiff_t(to));
            std::vector<unsigned char> moved = original;
            ListShift::moveBytes(moved.data() + to, moved.data() + from, size);
            QVERIFY2(moved == expected, shift < 0 ? "left" : "right");
        }
    }

    // The list ends as QList's own insert, remove and move leave it, each element's text intact
    // (a string moved twice or lost would be freed twice or leak, which the sanitizer or the
    // comparison catches), small and large enough for a split move.
    void changesAsQList_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("other"); // where relocate takes the element
        for (const int size : {1, 2, 11, 600000}) {
            const std::set<int> rows = {0, qMax(0, size / 2 - 1), size / 2, size - 1};
            for (const int row : rows) {
                for (const int other : std::set<int>{0, size - 1 - row, size - 1}) {
                    QTest::addRow("%d records, row %d, to %d", size, row, other)
                        << size << row << other;
                }
            }
        }
    }

    void changesAsQList()
    {
        QFETCH(int, size);
        QFETCH(int, row);
        QFETCH(int, other);
        const QList<QString> original = numbered(size);
        const QString added = QStringLiteral("novo");

        for (const int at : {row, row + 1}) {
            QList<QString> expected = original;
            expected.insert(at, added);
            QList<QString> list = original;
            ListShift::insert(list, at, added);
            QVERIFY2(list == expected, "insert");
        }

        QList<QString> expected = original;
        expected.removeAt(row);
        QList<QString> list = original;
        ListShift::remove(list, row);
        QVERIFY2(list == expected, "remove");

        expected = original;
        expected.move(row, other);
        list = original;
        ListShift::relocate(list, row, other);
        QVERIFY2(list == expected, "relocate");
    }

    // A list shared with a copy is detached first: the copy keeps its elements.
    void leavesCopiesAlone()
    {
        QList<QString> list = numbered(5);
        const QList<QString> copy = list;
        ListShift::remove(list, 1);
        ListShift::insert(list, 3, QStringLiteral("novo"));
        QCOMPARE(copy, numbered(5));
        QCOMPARE(list, QList<QString>({"0", "2", "3", "novo", "4"}));
    }
};

QTEST_APPLESS_MAIN(TestListShift)
#include "tst_listshift.moc"
