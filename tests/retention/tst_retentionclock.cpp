// Retention counts its periods back from the server's clock. The suite runs this program with
// the desk's own clock years ahead and a day behind (faketime) as well as right: not one visit
// is anonymised before its time, and none is left after it.
#include "TestDatabase.h"
#include "TestRecords.h"
#include "privacy/Anonymisation.h"
#include "privacy/DeskSettings.h"
#include "retention/RetentionJob.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

class TestRetentionClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One database for each run, as the runs go in parallel: faketime names its shift.
        QString name = QStringLiteral("zt_retentionclock");
        if (const QString shift = qEnvironmentVariable("FAKETIME"); !shift.isEmpty())
            name += u'_' + QString(shift).replace(QRegularExpression(QStringLiteral("\\W")),
                                                  QStringLiteral("_"));
        TestDatabase::useOwnDatabase(name);
        QVERIFY(TestDatabase::connect());
        std::printf("desk clock %s, server clock %s\n",
                    qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                    qPrintable(TestDatabase::serverWallClock().toString(Qt::ISODate)));
    }

    void init() { TestDatabase::reset(); }

    void periodsCountFromTheServersClock()
    {
        const QDateTime server = TestDatabase::serverWallClock();
        QVERIFY(server.isValid());
        QDateTime deskNow;
        QString error;
        QVERIFY2(RetentionJob::serverNow(QSqlDatabase::database(), &deskNow, &error),
                 qPrintable(error));
        // The program's reading is the server's, whatever the desk's clock says.
        QVERIFY2(qAbs(deskNow.secsTo(server)) <= 5, qPrintable(deskNow.toString(Qt::ISODate)));

        // A year of data kept: the visits past it by a day go, those within it by a day stay.
        const struct {
            int number;
            int daysOld;
            bool anonymised;
        } visits[] = {
            {1, 366, true}, {2, 400, true}, {3, 364, false}, {4, 30, false}, {5, 0, false}};
        for (const auto &visit : visits)
            TestDatabase::insertRow(RecordBuilder(
                visit.number,
                server.addDays(-visit.daysOld).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        QVERIFY(TestDatabase::exec(
            QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES (:k, '365')"),
            {{QStringLiteral(":k"), DeskSettings::dataDaysKey}}));

        const RetentionJob::Outcome outcome =
            RetentionJob(QSqlDatabase::database(), QStringLiteral("admin")).runScheduled();
        QCOMPARE(outcome.result, RetentionJob::Result::Applied);
        QCOMPARE(outcome.counts.recordsAnonymised, 2);
        for (const auto &visit : visits) {
            const QString id = QStringLiteral("VIS-%1").arg(visit.number);
            QCOMPARE(TestDatabase::column(QStringLiteral("nome"), id).toString() ==
                         Anonymisation::anonymisedName,
                     visit.anonymised);
        }
    }
};

QTEST_GUILESS_MAIN(TestRetentionClock)
#include "tst_retentionclock.moc"
