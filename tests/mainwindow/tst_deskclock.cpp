// The desk writes and shows the server's time, whatever its own clock says, and says when the
// two differ. The suite runs this program with the desk's clock right, three years ahead and a
// day behind (faketime).
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "mainwindow/ConnectionStatus.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

// One slot serves both kinds of run: FAKETIME in the environment picks the database name in
// initTestCase() and the sidebar text that the test expects.
class TestDeskClock : public QObject {
    Q_OBJECT

    static bool deskClockShifted() { return !qEnvironmentVariableIsEmpty("FAKETIME"); }

private slots:
    void initTestCase()
    {
        // Non-word characters of the FAKETIME value become underscores, so a value of "+3y" gives
        // "zt_deskclock__3y". Runs with different shifts thus keep their rows apart.
        QString name = QStringLiteral("zt_deskclock");
        if (deskClockShifted())
            name +=
                u'_' + qEnvironmentVariable("FAKETIME")
                           .replace(QRegularExpression(QStringLiteral("\\W")), QStringLiteral("_"));
        TestDatabase::useOwnDatabase(name);
        QVERIFY(TestDatabase::connect());
        TestVideo::useNoCamera();
    }

    void cleanupTestCase() { TestVideo::useRealCamera(); }

    // The exit written is the server's time, and the stay shown counts from it; the sidebar
    // says when the desk's own clock is off.
    void departureAndStayFollowTheServersClock()
    {
        TestDatabase::reset();
        const QDateTime server = TestDatabase::serverWallClock();
        QVERIFY(server.isValid());
        // The entry is put 7500 seconds before the server's time, which the panel must show as 2 h
        // 5 min.
        TestDatabase::insertRow(RecordBuilder(
            1,
            server.addSecs(-(2 * 3600 + 5 * 60)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        WindowFixture f;
        QVERIFY(f.show());
        f.table->selectRow(0);
        // The second text allows for a minute passing between the reading of the server's clock
        // and the display.
        QVERIFY2(
            f.stayLabel->text().startsWith(QStringLiteral("<b>No local há:</b> 2 h 5 min")) ||
                f.stayLabel->text().startsWith(QStringLiteral("<b>No local há:</b> 2 h 6 min")),
            qPrintable(f.stayLabel->text()));

        auto *status = f.window->findChild<ConnectionStatus *>();
        QVERIFY(status);
        if (deskClockShifted()) {
            // The absolute value makes a desk ahead and a desk behind read alike, and 90 seconds
            // round to 2 minutes. The window measured at another moment, so its figure may be one
            // minute off either way.
            const qint64 minutes =
                qRound64(double(qAbs(QDateTime::currentDateTime().secsTo(server))) / 60.0);
            const QString warning =
                QStringLiteral("⚠️ Relógio desta estação difere do servidor em %1 min");
            QVERIFY2(status->text() ==
                             ConnectionStatus::connectedText + u'\n' + warning.arg(minutes) ||
                         status->text() ==
                             ConnectionStatus::connectedText + u'\n' + warning.arg(minutes + 1) ||
                         status->text() ==
                             ConnectionStatus::connectedText + u'\n' + warning.arg(minutes - 1),
                     qPrintable(status->text()));
        } else {
            QCOMPARE(status->text(), ConnectionStatus::connectedText);
        }

        f.clickDeparture();
        // The first 19 characters are date and time to the second; a fraction or zone after them
        // would make the parse fail.
        const QDateTime exit = QDateTime::fromString(
            TestDatabase::column(QStringLiteral("data_saida::text"), QStringLiteral("VIS-1"))
                .toString()
                .left(19),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDateTime serverAfter = TestDatabase::serverWallClock();
        // The exit must lie between the two server readings, give or take 5 seconds. In a shifted
        // run, an exit taken from the desk's clock would miss that range by a day or by years.
        QVERIFY2(exit.isValid() && exit >= server.addSecs(-5) && exit <= serverAfter.addSecs(5),
                 qPrintable(exit.toString(Qt::ISODate) + u' ' + server.toString(Qt::ISODate)));
    }
};

QTEST_MAIN(TestDeskClock)
#include "tst_deskclock.moc"
