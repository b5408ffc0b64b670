// Another session holds what a statement needs: every kind of statement of the program gives up
// after lock_timeout, tells the operator that the database is busy, and changes nothing, while a
// timer on the calling thread, the window's, is never held up for long.
#include "AuditRows.h"
#include "HeldChange.h"
#include "PauseClock.h"
#include "StatementKinds.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "database/SqlStatement.h"
#include "storage/RecordStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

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

    void everyKindGivesUpOnAHeldLock_data() { StatementKinds::addRows(); }

    void everyKindGivesUpOnAHeldLock()
    {
        QFETCH(StatementKinds::Kind, kind);
        // Retention has work only with periods to apply.
        if (kind == StatementKinds::Kind::Retention)
            QVERIFY(TestDatabase::exec(
                QStringLiteral("INSERT INTO Configuracoes (chave, valor) VALUES "
                               "('retencao_fotos_dias', '30'), ('retencao_dados_dias', '365')")));
        const QString before = TestDatabase::contents();
        const int events = AuditRows::count();
        QSqlDatabase other = QSqlDatabase::database(otherName);
        // A statement that waited for ever would hang the test: the server ends the holding
        // session after 10 s, and the statement then goes through late, which fails below.
        QSqlQuery limit(other);
        QVERIFY(limit.exec(QStringLiteral("SET idle_in_transaction_session_timeout = '10s'")));
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        QVERIFY2(hold.exec(StatementKinds::lockFor(kind)), qPrintable(hold.lastError().text()));

        StatementKinds::Run run;
        const qint64 longest = longestPauseDuring([&] { run = StatementKinds::run(kind); });
        other.rollback();

        std::printf("%s: longest pause %lld ms\n", qPrintable(StatementKinds::nameOf(kind)),
                    static_cast<long long>(longest));
        std::fflush(stdout);
        QVERIFY2(!run.ok, "went through a held lock");
        QVERIFY2(run.error.endsWith(SqlStatement::busyText), qPrintable(run.error));
        QVERIFY2(longest <= longestWindowPauseMs, qPrintable(QString::number(longest)));
        QCOMPARE(TestDatabase::contents(), before);
        QCOMPARE(AuditRows::count(), events);
    }

    // Another desk changed the row and commits a moment later: the update waits for it, and its
    // event's "before" is the row it replaced, the other desk's name included.
    void updateAuditsTheRowItWaitedFor()
    {
        HeldChange otherDesk(databaseName,
                             QStringLiteral("UPDATE ControleAcesso SET nome = "
                                            "'Nome da Outra Mesa' WHERE id = 'VIS-1'"));
        AccessRecord record = RecordBuilder(1, QStringLiteral("2026-12-01 10:00:00"));
        record.placa = QStringLiteral("XYZ9Z99");
        const RecordStore::Write write =
            RecordStore::update(record, PhotoUpdate::Keep, nullptr, QStringLiteral("admin"));
        QVERIFY(otherDesk.finish());

        QVERIFY2(write.ok, qPrintable(write.message));
        const AuditRow event = AuditRows::last();
        QCOMPARE(event.acao, QStringLiteral("registro_alterado"));
        QCOMPARE(event.before().value(QStringLiteral("nome")).toString(),
                 QStringLiteral("Nome da Outra Mesa"));
        QCOMPARE(event.after().value(QStringLiteral("nome")).toString(),
                 QStringLiteral("Visitante 1"));
    }
};

QTEST_GUILESS_MAIN(TestHeldLock)
#include "tst_heldlock.moc"
