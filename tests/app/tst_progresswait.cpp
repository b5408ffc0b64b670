// The wait for work on another thread: short work shows nothing, long work shows how far it got
// with "Cancelar", which the caller passes on to the work.
#include "ModalAnswerer.h"
#include "app/ProgressWait.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTest>
#include <QtConcurrent>
#include <atomic>

namespace {

// Work that counts until it is told to stop, or until `until`, a step a millisecond.
struct CountingWork {
    std::atomic<qint64> reached{0};
    std::atomic<bool> stop{false};
    QFuture<void> start(qint64 until)
    {
        return QtConcurrent::run([this, until] {
            while (!stop.load() && reached.load() < until) {
                QThread::msleep(1);
                reached.fetch_add(1);
            }
        });
    }
    ProgressWait::Steps steps()
    {
        return {QStringLiteral("Exportar Registros"), [this] { return reached.load(); },
                [] { return qint64(100000); },
                [](qint64 done, qint64 total) {
                    return QStringLiteral("Exportando… %L1 de %L2").arg(done).arg(total);
                }};
    }
};

} // namespace

class TestProgressWait : public QObject {
    Q_OBJECT

private slots:
    // As the program sets it: counts are written the Brazilian way.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void shortWorkShowsNothing()
    {
        QMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CountingWork work;
        ModalAnswerer none;
        QVERIFY(ProgressWait::wait(&window, work.start(30), work.steps()));
        VERIFY_NO_UNEXPECTED_BOX(none);
        QVERIFY(none.boxes.isEmpty());
        QCOMPARE(work.reached.load(), 30);
    }

    void cancelStopsLongWork()
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Janela"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CountingWork work;
        QString label;
        QString title;
        ModalAnswerer answerer;
        answerer.then([&](QWidget *modal) {
            auto *progress = qobject_cast<QProgressDialog *>(modal);
            QVERIFY(progress);
            title = progress->windowTitle();
            // A tick or two later the label tells the count.
            QTest::qWait(250);
            label = progress->labelText();
            QAbstractButton *cancel = progress->findChild<QAbstractButton *>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));
            cancel->click();
        });
        const QFuture<void> running = work.start(100000);
        const bool ended = ProgressWait::wait(&window, running, work.steps());
        VERIFY_ALL_ANSWERED(answerer);
        QVERIFY(!ended);
        QCOMPARE(title, QStringLiteral("Exportar Registros"));
        QVERIFY2(label.startsWith(QStringLiteral("Exportando… ")) &&
                     label.endsWith(QStringLiteral(" de 100.000")) &&
                     label != QStringLiteral("Exportando… 0 de 100.000"),
                 qPrintable(label));
        // The caller stops the work; nothing waits on it any more.
        QVERIFY(!running.isFinished());
        work.stop.store(true);
        QTRY_VERIFY_WITH_TIMEOUT(running.isFinished(), 2000);
        QVERIFY(work.reached.load() < 100000);
    }
};

QTEST_MAIN(TestProgressWait)
#include "tst_progresswait.moc"
