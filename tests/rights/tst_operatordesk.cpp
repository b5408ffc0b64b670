// A desk set up as a building's desks are: its settings hold the desk's own login, which only
// starts the desk and runs its login; each operator then works as the role of its account. The
// program's own paths, through the real stores and window, must work with exactly those rights.
#include "AuditRows.h"
#include "ModalAnswerer.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestRecords.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/AccountStore.h"
#include "accounts/LoginCheck.h"
#include "audit/AuditAction.h"
#include "retention/RetentionJob.h"
#include "schema/Schema.h"
#include "storage/DepartureStore.h"
#include "storage/VisitStatus.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

const QString deskRole = QStringLiteral("zt_operator_desk");
const QString deskPassword = QUuid::createUuid().toString(QUuid::Id128);

QString sessionRole()
{
    QSqlQuery query;
    return query.exec(QStringLiteral("SELECT current_user")) && query.next()
               ? query.value(0).toString()
               : QString();
}

} // namespace

class TestOperatorDesk : public QObject {
    Q_OBJECT

    // The desk starts on its own login, then logs the operator in.
    static bool logIn(const QString &login, const QString &password)
    {
        qputenv("ZANDREL_DB_USER", deskRole.toUtf8());
        qputenv("ZANDREL_DB_PASSWORD", deskPassword.toUtf8());
        const bool started = TestDatabase::connect();
        qunsetenv("ZANDREL_DB_USER");
        qunsetenv("ZANDREL_DB_PASSWORD");
        if (!started || sessionRole() != deskRole)
            return false;
        const LoginCheck::Result result = LoginCheck::verify(login, password);
        if (!result.ok)
            qWarning("login refused: %s", qPrintable(result.message));
        return result.ok;
    }

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_operator_desk"));
        QVERIFY(TestDatabase::connect());
        QVERIFY(TestDatabase::createLoginRole(deskRole, deskPassword));
        TestVideo::useNoCamera();
    }

    void init()
    {
        QVERIFY(TestDatabase::connect());
        TestDatabase::reset();
        QSqlDatabase db = QSqlDatabase::database();
        QString error;
        QVERIFY2(Schema::upgrade(db, {deskRole}, &error), qPrintable(error));
        TestDatabase::insertRow(RecordBuilder(1).id(QStringLiteral("#TX-1")));
        TestDatabase::exec(QStringLiteral("UPDATE Usuarios SET trocar_senha = FALSE"));
    }

    // Back on the suite's superuser for the next case's set-up.
    void cleanup() { QVERIFY(TestDatabase::connect()); }

    void cleanupTestCase()
    {
        TestVideo::useRealCamera();
        TestDatabase::dropLoginRole(deskRole);
    }

    // A "comum" operator registers a visit and lets a visitor out, as the role of its account,
    // and the trail names it.
    void commonOperatorWorksAsItsRole()
    {
        QVERIFY(logIn(QStringLiteral("user"), TestDatabase::operatorPassword()));
        QCOMPARE(sessionRole(), TestAccounts::role(QStringLiteral("user")));
        WindowFixture f(QStringLiteral("comum"), QStringLiteral("Operador"),
                        QStringLiteral("user"));
        {
            ModalAnswerer answerer;
            answerer.click(QStringLiteral("Entendi"));
            QVERIFY(f.window->insertRecord(RecordBuilder(2).id(QStringLiteral("VIS-2"))));
            VERIFY_ALL_ANSWERED(answerer);
        }
        AccessRecord stored;
        QString error;
        QCOMPARE(
            int(DepartureStore::record(QStringLiteral("user"), QStringLiteral("#TX-1"),
                                       QStringLiteral("2026-01-02 18:00:00"), &stored, &error)),
            int(DepartureStore::Outcome::Recorded));
        QCOMPARE(stored.status, VisitStatus::departed);
        QVERIFY(TestDatabase::connect());
        QCOMPARE(AuditRows::count(QStringLiteral("registro_inserido")), 1);
        QCOMPARE(AuditRows::count(QStringLiteral("saida_registrada")), 1);
        QCOMPARE(AuditRows::count(AuditAction::directChange), 0);
        for (const AuditRow &row : AuditRows::all())
            QVERIFY2(row.operador == QLatin1String("user"), qPrintable(row.acao));
    }

    // Any operator's desk applies the periods that an administrator stored, as the server
    // allows them and no further.
    void commonDeskAppliesTheStoredPeriods()
    {
        TestDatabase::insertRow(RecordBuilder(5, entryDaysAgo(40)).id(QStringLiteral("VIS-5")),
                                QByteArray("foto antiga"));
        TestDatabase::insertRow(RecordBuilder(6, entryDaysAgo(2)).id(QStringLiteral("VIS-6")),
                                QByteArray("foto nova"));
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Configuracoes (chave, valor) VALUES ('retencao_fotos_dias', '30')")));
        QVERIFY(logIn(QStringLiteral("user"), TestDatabase::operatorPassword()));
        const RetentionJob::Outcome outcome =
            RetentionJob(QStringLiteral("user")).runScheduled(QDateTime::currentDateTime());
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.result, RetentionJob::Result::Applied);
        QCOMPARE(outcome.counts.photosRemoved, 1);
        // Beyond the stored period the server refuses, whatever the desk asks.
        QSqlQuery further;
        QVERIFY(!further.exec(QStringLiteral(
            "SELECT * FROM zandrel_aplicar_retencao(CAST(now() AS TIMESTAMP), NULL)")));
        QCOMPARE(further.lastError().nativeErrorCode(), QStringLiteral("42501"));
        QVERIFY(TestDatabase::connect());
        QVERIFY(TestDatabase::column(QStringLiteral("imagem"), QStringLiteral("VIS-5")).isNull());
        QVERIFY(!TestDatabase::column(QStringLiteral("imagem"), QStringLiteral("VIS-6")).isNull());
        QCOMPARE(AuditRows::count(QStringLiteral("retencao_aplicada")), 1);
        QCOMPARE(AuditRows::count(AuditAction::directChange), 0);
    }

    // An administrator corrects and deletes, manages an account that then logs in, and runs the
    // retention periods.
    void administratorWorksAsItsRole()
    {
        QVERIFY(logIn(QStringLiteral("admin"), TestDatabase::adminPassword()));
        QCOMPARE(sessionRole(), TestAccounts::role(QStringLiteral("admin")));
        {
            WindowFixture f;
            ModalAnswerer answerer;
            answerer.click(QStringLiteral("Entendi"));
            QVERIFY(f.window->updateRecord(
                RecordBuilder(1).id(QStringLiteral("#TX-1")).name(QStringLiteral("Corrigido"))));
            VERIFY_ALL_ANSWERED(answerer);
        }
        Account account;
        account.nome = QStringLiteral("Portaria Sul");
        account.login = QStringLiteral("sul");
        account.perfil = QStringLiteral("comum");
        const AccountResult created =
            AccountStore::create(QStringLiteral("admin"), account, TestAccounts::goodPassword);
        QVERIFY2(created.ok, qPrintable(created.message));
        const RetentionJob::Outcome retention =
            RetentionJob(QStringLiteral("admin")).runScheduled(QDateTime::currentDateTime());
        QVERIFY2(retention.error.isEmpty(), qPrintable(retention.error));

        QVERIFY(logIn(QStringLiteral("sul"), TestAccounts::goodPassword));
        QCOMPARE(sessionRole(), TestAccounts::role(QStringLiteral("sul")));
        QVERIFY(TestDatabase::connect());
        QCOMPARE(TestDatabase::column(QStringLiteral("nome"), QStringLiteral("#TX-1")).toString(),
                 QStringLiteral("Corrigido"));
        QCOMPARE(AuditRows::count(AuditAction::directChange), 0);
    }

    // The operator's own change of password: the next login takes the new one, and the desk's
    // own session, reopened after a break, too.
    void ownPasswordChangeKeepsTheDeskWorking()
    {
        QVERIFY(logIn(QStringLiteral("user"), TestDatabase::operatorPassword()));
        const QString fresh = QStringLiteral("Portaria-Leste-8812");
        const AccountResult r = AccountStore::changeOwnPassword(
            QStringLiteral("user"), TestDatabase::operatorPassword(), fresh);
        QVERIFY2(r.ok, qPrintable(r.message));
        // The server ends the desk's session; its next statement reconnects as the role.
        {
            QSqlDatabase super = TestDatabase::openConnection(QStringLiteral("zt-super"),
                                                              Settings::load().databaseName);
            QSqlQuery kill(super);
            QVERIFY(kill.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                             "pg_stat_activity WHERE usename = '%1'")
                                  .arg(TestAccounts::role(QStringLiteral("user")))));
            super.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zt-super"));
        QCOMPARE(
            TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM ControleAcesso")).toInt(), 1);
        QCOMPARE(sessionRole(), TestAccounts::role(QStringLiteral("user")));
        QVERIFY(!logIn(QStringLiteral("user"), TestDatabase::operatorPassword()));
        QVERIFY(logIn(QStringLiteral("user"), fresh));
    }
};

QTEST_MAIN(TestOperatorDesk)
#include "tst_operatordesk.moc"
