// Another session holds what a write needs: the write gives up after lock_timeout, tells the
// operator that the database is busy, and changes nothing.
#include "AuditRows.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "database/SqlStatement.h"
#include "storage/RecordStore.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString databaseName = QStringLiteral("zt_heldlock");
const QString otherName = QStringLiteral("other-session");

} // namespace

class TestHeldLock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(databaseName);
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        // A case that failed may have left the other session ended by the server.
        QSqlDatabase::removeDatabase(otherName);
        QVERIFY(TestDatabase::openConnection(otherName, databaseName).isOpen());
        TestDatabase::reset();
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00")));
    }

    void cleanupTestCase() { QSqlDatabase::removeDatabase(otherName); }

    void writeGivesUpOnAHeldLock_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::addColumn<bool>("insert");
        QTest::newRow("the row, for an update")
            << "SELECT 1 FROM ControleAcesso WHERE id = 'VIS-1' FOR UPDATE" << false;
        // The chain's lock, which every audit event takes.
        QTest::newRow("the audit chain, for an insert")
            << "SELECT pg_advisory_xact_lock(7305961442350817345)" << true;
    }

    void writeGivesUpOnAHeldLock()
    {
        QFETCH(QString, holding);
        QFETCH(bool, insert);
        QSqlDatabase other = QSqlDatabase::database(otherName);
        // A write that waited for ever would hang the test: the server ends the holding
        // session after 10 s, and the write then goes through late, which fails below.
        QSqlQuery limit(other);
        QVERIFY(limit.exec(QStringLiteral("SET idle_in_transaction_session_timeout = '10s'")));
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        QVERIFY2(hold.exec(holding), qPrintable(hold.lastError().text()));
        const QString before = TestDatabase::contents();
        const int events = AuditRows::count();

        QElapsedTimer clock;
        clock.start();
        AccessRecord record = RecordBuilder(insert ? 2 : 1, QStringLiteral("2026-12-02 10:00:00"));
        record.nome = QStringLiteral("Nome Novo");
        const RecordStore::Write write =
            insert
                ? RecordStore::insert(record, QStringLiteral("admin"))
                : RecordStore::update(record, PhotoUpdate::Keep, nullptr, QStringLiteral("admin"));
        const qint64 waited = clock.elapsed();
        other.rollback();

        QVERIFY(!write.ok);
        QVERIFY2(write.message.endsWith(SqlStatement::busyText), qPrintable(write.message));
        QVERIFY2(waited >= 4500 && waited < 9000, qPrintable(QString::number(waited)));
        QCOMPARE(TestDatabase::contents(), before);
        QCOMPARE(AuditRows::count(), events);
    }
};

QTEST_GUILESS_MAIN(TestHeldLock)
#include "tst_heldlock.moc"
