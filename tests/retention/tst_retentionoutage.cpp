// The window's retention run while the server is gone: nothing is shown over the sidebar's
// connection label, nothing changes, and the run is made again once the connection is back.
#include "ModalAnswerer.h"
#include "RetentionRun.h"
#include "TestDatabase.h"
#include "TestImages.h"
#include "TestRecords.h"
#include "TestServer.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "database/Connection.h"
#include "database/SqlStatement.h"
#include "privacy/DeskSettings.h"
#include "retention/ui/RetentionScheduler.h"

#include <QTest>

// The single test drives a window against a server that the class itself starts, stops and starts
// again. Three retention outcomes follow in order: nothing to do, failed while the server is down,
// then applied after the restart. The later two arrive through the scheduler's signal into one
// list, so the list's size shows how many runs have been made.
class TestRetentionOutage : public QObject {
    Q_OBJECT

    TestServer server;

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.useForDesk();
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void cleanupTestCase()
    {
        TestDatabase::disconnect();
        TestVideo::useRealCamera();
    }

    void runWhileDownWaitsForTheConnection()
    {
        TestDatabase::reset();
        TestDatabase::insertRow(RecordBuilder(1, entryDaysAgo(100)), jpegBytes({64, 48}, Qt::blue));
        WindowFixture f(QStringLiteral("admin"), QStringLiteral("Administrador"),
                        QStringLiteral("admin"), WindowFixture::FirstLoad::DontWait);
        FirstRetentionRun firstRun(f);
        QVERIFY(f.show());
        QCOMPARE(firstRun.wait().result, RetentionJob::Result::NothingToDo);
        // Stored only after the first run, which therefore found nothing to do. From here the
        // visit's photo is due: it is 100 days old and the limit is 90.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES (:k, '90')"),
            {{QStringLiteral(":k"), DeskSettings::photoDaysKey}}));

        auto *scheduler = f.window->findChild<RetentionScheduler *>();
        QList<RetentionJob::Outcome> runs;
        connect(scheduler, &RetentionScheduler::ran, this,
                [&runs](const RetentionJob::Outcome &outcome) { runs << outcome; });
        QVERIFY(server.stop());
        // The run must start with the loss already noticed, as the error expected below is the one
        // for no connection.
        QTRY_VERIFY_WITH_TIMEOUT(!Connection::instance()->isUp(), 15000);
        // Any box would be left unanswered and fail the test.
        ModalAnswerer answerer;
        scheduler->runNow();
        // Checked without waiting, so the failed run must report before runNow returns.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].result, RetentionJob::Result::Failed);
        QCOMPARE(runs[0].error, SqlStatement::noConnectionText);

        QVERIFY(server.startAgain());
        // Nothing calls runNow again: the second outcome has to come from the reconnection alone.
        QTRY_VERIFY_WITH_TIMEOUT(runs.size() == 2, 15000);
        QCOMPARE(runs[1].result, RetentionJob::Result::Applied);
        QCOMPARE(runs[1].counts.photosRemoved, 1);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QVERIFY(answerer.boxes.isEmpty());
        QVERIFY(TestDatabase::column(QStringLiteral("imagem"), QStringLiteral("VIS-1")).isNull());
    }
};

QTEST_MAIN(TestRetentionOutage)
#include "tst_retentionoutage.moc"
