// A primary and its streaming standby, both listed in the desk's settings: after the primary is
// stopped and the standby promoted, the desk writes to the new primary.
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestServer.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "database/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// A value read from one server, on a connection of its own to it.
QVariant askServer(const TestServer &server, const QString &sql)
{
    const QString name = QStringLiteral("failover-%1").arg(server.port());
    QVariant value;
    {
        server.useForDesk();
        QSqlDatabase db = TestDatabase::openConnection(name, QStringLiteral("postgres"));
        QSqlQuery query(db);
        if (query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

} // namespace

class TestFailover : public QObject {
    Q_OBJECT

    TestServer primary;
    TestServer standby;

    void useBoth()
    {
        primary.useForDesk(QStringLiteral("127.0.0.1,127.0.0.1"),
                           QStringLiteral("%1,%2").arg(primary.port()).arg(standby.port()),
                           QStringLiteral("target_session_attrs=read-write"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(primary.start({QStringLiteral("wal_level=replica")}));
        QVERIFY(standby.startStandbyOf(primary));
        useBoth();
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void cleanupTestCase()
    {
        TestDatabase::disconnect();
        TestVideo::useRealCamera();
    }

    void nextSaveLandsOnThePromotedStandby()
    {
        // The desk writes to the primary, never to the standby listed after it.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool(),
                 false);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT inet_server_port()")).toInt(),
                 primary.port());
        TestDatabase::insertRow(RecordBuilder(1, QStringLiteral("2026-05-04 09:00:00")));
        const QString countSql = QStringLiteral("SELECT count(*) FROM ControleAcesso");
        QTRY_COMPARE_WITH_TIMEOUT(askServer(standby, countSql).toInt(), 1, 15000);
        useBoth();

        WindowFixture f;
        QVERIFY(f.show());
        QCOMPARE(f.rowCount(), 1);

        QVERIFY(primary.stop());
        QVERIFY(standby.promote());
        useBoth();
        // Whether or not the probe saw the primary go, the desk is up once the standby is promoted.
        QTRY_VERIFY_WITH_TIMEOUT(Connection::instance()->isUp(), 15000);

        const AccessRecord record = RecordBuilder(2, QStringLiteral("2026-05-05 10:00:00"))
                                        .id(QStringLiteral("#TX-77"))
                                        .name(QStringLiteral("Visitante Depois da Troca"));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        QVERIFY(f.window->insertRecord(record));
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Novo cadastro salvo com sucesso!"),
                        QMessageBox::Information);

        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT inet_server_port()")).toInt(),
                 standby.port());
        QCOMPARE(askServer(standby,
                           QStringLiteral("SELECT nome FROM ControleAcesso WHERE id = '#TX-77'"))
                     .toString(),
                 QStringLiteral("Visitante Depois da Troca"));
        useBoth();
        QCOMPARE(f.rowCount(), 2);
    }
};

QTEST_MAIN(TestFailover)
#include "tst_failover.moc"
