/*
 * Checks record ids of the form "#TX-" plus a number, in both directions: reading the number back
 * out of an id, and drawing an id from a time in milliseconds.
 */
#include "storage/RecordId.h"

#include <QTest>

class TestRecordId : public QObject {
    Q_OBJECT

private slots:
    void drawnForm_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("number"); // -1: not of the drawn form
        QTest::newRow("zero") << "#TX-0" << qint64(0);
        QTest::newRow("six digits") << "#TX-999999" << qint64(999999);
        QTest::newRow("seven digits") << "#TX-1000000" << qint64(1000000);
        QTest::newRow("eighteen digits") << "#TX-123456789012345678" << qint64(123456789012345678);
        // This number would still fit in a qint64; it is refused for having more than 18 digits, a
        // length at which no value can overflow.
        QTest::newRow("nineteen digits") << "#TX-1234567890123456789" << qint64(-1);
        // Drawn numbers carry no padding, so a zero may only stand alone.
        QTest::newRow("leading zero") << "#TX-0500" << qint64(-1);
        QTest::newRow("no number") << "#TX-" << qint64(-1);
        QTest::newRow("letter") << "#TX-12a" << qint64(-1);
        QTest::newRow("blank after") << "#TX-12 " << qint64(-1);
        QTest::newRow("lower case") << "#tx-12" << qint64(-1);
        QTest::newRow("other id") << "VIS-12" << qint64(-1);
    }

    void drawnForm()
    {
        QFETCH(QString, id);
        QFETCH(qint64, number);
        QCOMPARE(RecordId::isDrawn(id), number >= 0);
        QCOMPARE(RecordId::number(id), number);
    }

    void drawsFromTheClock_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("id");
        QTest::newRow("epoch") << qint64(0) << "#TX-0";
        QTest::newRow("below a million") << qint64(42) << "#TX-42";
        // The last six digits of the time are kept: 1767225600123 % 1000000 = 600123.
        QTest::newRow("modulo") << qint64(1767225600123) << "#TX-600123";
        QTest::newRow("exact multiple") << qint64(1767225000000) << "#TX-0";
    }

    void drawsFromTheClock()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, id);
        QCOMPARE(RecordId::draw(ms), id);
        // Whatever draw() returns must be recognised by isDrawn().
        QVERIFY(RecordId::isDrawn(id));
    }
};

QTEST_GUILESS_MAIN(TestRecordId)
#include "tst_recordid.moc"
