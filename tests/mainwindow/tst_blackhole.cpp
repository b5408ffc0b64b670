// A server behind a host that accepts TCP and never answers: the window must go on working.
#include "ModalAnswerer.h"
#include "PauseClock.h"
#include "StatementKinds.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestRelay.h"
#include "TestServer.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/AccountStore.h"
#include "audit/AuditLog.h"
#include "database/SqlStatement.h"
#include "mainwindow/ConnectionStatus.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <limits>

class TestBlackHole : public QObject {
    Q_OBJECT

    TestServer server;
    // The desk reaches the server through this relay, which falls silent when told.
    TestRelay relay;

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        const int relayPort = relay.start(server.port(), 280);
        QVERIFY(relayPort > 0);
        server.useForDesk();
        qputenv("ZANDREL_DB_PORT", QByteArray::number(relayPort));
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
        for (int i = 1; i <= 2; ++i)
            TestDatabase::insertRow(
                RecordBuilder(i, QStringLiteral("2026-05-0%1 09:00:00").arg(5 - i)),
                jpegBytes(QSize(320, 240), Qt::blue));
    }

    void cleanupTestCase()
    {
        TestDatabase::disconnect();
        TestVideo::useRealCamera();
    }

    // Every action of the operator after the host fell silent ends within about a second, with
    // the connection error, and a timer of the window never waits much longer between ticks.
    void windowStaysResponsive()
    {
        WindowFixture f;
        QVERIFY(f.show());
        auto *status = f.window->findChild<ConnectionStatus *>();
        QCOMPARE(status->text(), ConnectionStatus::connectedText);
        QCOMPARE(f.rowCount(), 2);

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        int ticks = 0;
        QTimer heartbeat;
        heartbeat.setInterval(10);
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            ++ticks;
        });
        clock.start();
        heartbeat.start();

        QVERIFY(relay.tell("silent"));
        QTest::qWait(200);

        // Showing another visitor reads its photo: the read is ended, the desk goes red.
        f.table->selectRow(1);
        QCOMPARE(status->text(), ConnectionStatus::reconnectingText);
        QCOMPARE(f.photoLabel->text(), QStringLiteral("Sem Foto"));

        // Opening an edit needs the photo: the box says there is no connection, at once.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        f.clickEdit(0);
        VERIFY_ALL_ANSWERED(answerer);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Erro de Conexão"),
                        QStringLiteral("Não foi possível consultar o banco de dados:\n") +
                            SqlStatement::noConnectionText,
                        QMessageBox::Critical);

        // The account and audit stores end as soon, each within the window's longest pause: the
        // operators' list and a page of the trail. Neither waits on the host.
        {
            QElapsedTimer each;
            bool listed = true;
            QString error;
            each.start();
            AccountStore::list(&listed, &error);
            QVERIFY2(each.elapsed() < 1500, qPrintable(QString::number(each.elapsed())));
            QVERIFY(!listed);
            QCOMPARE(error, SqlStatement::noConnectionText);
            QList<AuditLog::Event> page;
            each.restart();
            QVERIFY(!AuditLog::readPage({}, std::numeric_limits<qint64>::max(), 10, &page, &error));
            QVERIFY2(each.elapsed() < 1500, qPrintable(QString::number(each.elapsed())));
            QCOMPARE(error, SqlStatement::noConnectionText);
        }

        // Meanwhile the probe waits on the silent host in its own thread, again and again.
        const int before = ticks;
        QTest::qWait(5000);
        QVERIFY(ticks - before > 100);
        QCOMPARE(status->text(), ConnectionStatus::reconnectingText);
        heartbeat.stop();

        std::printf("Longest pause of the window's 10 ms timer while the host was silent: "
                    "%lld ms over %lld ms (%d ticks)\n",
                    static_cast<long long>(longest), static_cast<long long>(clock.elapsed()),
                    ticks);
        std::fflush(stdout);
        // A connection attempt on the window's thread alone would stop it for 2 s, libpq's
        // shortest connect timeout; a statement left to wait on the host, for good.
        QVERIFY2(longest < 2000, qPrintable(QString::number(longest)));
    }

    // Each kind of statement is the first to meet the host as it falls silent: it ends within
    // the pause with the connection error, and stores nothing.
    void everyKindEndsOnASilentHost_data() { StatementKinds::addRows(); }

    void everyKindEndsOnASilentHost()
    {
        QFETCH(StatementKinds::Kind, kind);
        // Back on a host that answers: the desk's next statement reconnects once the probe has
        // seen it answer.
        QVERIFY(relay.tell("speak"));
        QElapsedTimer waited;
        waited.start();
        bool up = false;
        while (!up && waited.elapsed() < 20000) {
            SqlStatement ping("SELECT 1");
            up = ping.exec();
            if (!up)
                QTest::qWait(200);
        }
        QVERIFY2(up, "the desk did not reconnect");
        const QString before = TestDatabase::contents();

        QVERIFY(relay.tell("silent"));
        QTest::qWait(100);
        StatementKinds::Run run;
        const qint64 longest = longestPauseDuring([&] { run = StatementKinds::run(kind); });
        std::printf("%s on a silent host: longest pause %lld ms\n",
                    qPrintable(StatementKinds::nameOf(kind)), static_cast<long long>(longest));
        std::fflush(stdout);
        QVERIFY2(!run.ok, "went through a silent host");
        QVERIFY2(run.error.endsWith(SqlStatement::noConnectionText), qPrintable(run.error));
        QVERIFY2(longest <= longestWindowPauseMs, qPrintable(QString::number(longest)));

        // Read back once the host answers again: nothing was stored.
        QVERIFY(relay.tell("speak"));
        waited.restart();
        QString after;
        while (waited.elapsed() < 20000) {
            SqlStatement ping("SELECT 1");
            if (ping.exec()) {
                after = TestDatabase::contents();
                break;
            }
            QTest::qWait(200);
        }
        QCOMPARE(after, before);
    }
};

QTEST_MAIN(TestBlackHole)
#include "tst_blackhole.moc"
