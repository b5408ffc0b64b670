/*
 * Drives the login dialog and the password-change call against a real PostgreSQL database and
 * checks how failed logins are counted, when further attempts must wait, and what is audited. Most
 * cases go through attempt(), which returns an Outcome that isDenied() and isWaiting() classify,
 * then read the FalhasLogin count or the audit rows. Time is simulated by moving stored failure
 * moments back, so no case sleeps through a wait. Every case relies on init() having reset the
 * database first.
 */
#include "AuditRows.h"
#include "LoginForm.h"
#include "ModalAnswerer.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "accounts/AccountStore.h"
#include "accounts/LoginAttempts.h"
#include "database/Settings.h"
#include "login/LoginDialog.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

using TestAccounts::failedLogins;

namespace {

// Distinctive enough to be searched for in the audit rows, where it must not turn up.
const QString wrong = QStringLiteral("errada-de-proposito");

// Holds copies of what the dialog and the answerer saw, since both are destroyed when attempt()
// returns.
struct Outcome {
    bool accepted = false;
    QList<ModalAnswerer::SeenBox> boxes;
    QStringList problems;
};

// One attempt in a fresh login dialog; a box that opens is answered with "Entendi".
Outcome attempt(const QString &login, const QString &password)
{
    LoginDialog dialog;
    ModalAnswerer answerer;
    // The answer is arranged before submitting, because a modal box blocks its caller until
    // somebody closes it.
    answerer.click(QStringLiteral("Entendi"));
    LoginForm(dialog).submit(login, password);
    Outcome outcome;
    // Being hidden is not enough, as a rejected dialog is hidden too; the result must also be
    // Accepted.
    outcome.accepted = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    outcome.boxes = answerer.boxes;
    outcome.problems = answerer.problems;
    return outcome;
}

// The right password for the login "user", which is the operator account of the test database.
QString userPassword()
{
    return TestDatabase::operatorPassword();
}

// As if the latest failures had happened that many seconds earlier.
void backdateFailures(int seconds)
{
    // There is no WHERE, so the failures of all logins move, and repeated calls add up: 29 and
    // then 2 make 31 seconds. A failing QVERIFY here leaves only this helper; the calling case
    // runs on, though it is marked as failed.
    QVERIFY(TestDatabase::exec(
        QStringLiteral("UPDATE FalhasLogin SET momento = momento - make_interval(secs => :s)"),
        {{QStringLiteral(":s"), seconds}}));
}

bool isDenied(const Outcome &o)
{
    // The size is tested before boxes[0] is read, so an attempt without a box gives false instead
    // of an invalid access. Exactly one box is required.
    return !o.accepted && o.problems.isEmpty() && o.boxes.size() == 1 &&
           o.boxes[0].title == QLatin1String("Acesso Negado") &&
           o.boxes[0].text == QStringLiteral("Usuário ou senha incorretos!") &&
           o.boxes[0].icon == QMessageBox::Critical;
}

// The text names 30 seconds however much of the wait is left: a case below expects it with 29
// seconds already gone.
bool isWaiting(const Outcome &o)
{
    return !o.accepted && o.problems.isEmpty() && o.boxes.size() == 1 &&
           o.boxes[0].title == QLatin1String("Acesso Bloqueado") &&
           o.boxes[0].text == QStringLiteral("Muitas tentativas. Aguarde 30 segundos.") &&
           o.boxes[0].icon == QMessageBox::Warning &&
           o.boxes[0].parentTitle == QStringLiteral("KTZ - Acesso ao Sistema");
}

// From a clean slate, times can be at most 5: a sixth attempt would get the waiting box, and
// isDenied() would fail.
void failTimes(const QString &login, int times)
{
    for (int i = 0; i < times; ++i)
        QVERIFY(isDenied(attempt(login, wrong)));
}

} // namespace

class TestLoginThrottle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_login_throttle"));
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        // Runs before each case and also before each data row, so no failures or audit rows carry
        // over.
        TestDatabase::reset();
        // The forced password change is not what these cases are about.
        TestDatabase::exec(QStringLiteral("UPDATE Usuarios SET trocar_senha = FALSE"));
    }

    void fiveFailuresMakeTheNextAttemptsWait()
    {
        failTimes(QStringLiteral("user"), 5);
        QCOMPARE(failedLogins(QStringLiteral("user")), 5);
        // Even the right password is not checked now, and waiting is not a new failure.
        QVERIFY(isWaiting(attempt(QStringLiteral("user"), userPassword())));
        QVERIFY(isWaiting(attempt(QStringLiteral("user"), wrong)));
        QCOMPARE(failedLogins(QStringLiteral("user")), 5);

        // One second past the 30-second wait, so the right password is checked again.
        backdateFailures(31);
        const Outcome after = attempt(QStringLiteral("user"), userPassword());
        QVERIFY(after.accepted);
        QVERIFY(after.boxes.isEmpty());
        // A successful login clears the five failures, which is why the next wrong password is
        // merely denied.
        QCOMPARE(failedLogins(QStringLiteral("user")), 0);
        // The slate is clean again.
        QVERIFY(isDenied(attempt(QStringLiteral("user"), wrong)));
    }

    void wrongPasswordAfterTheWaitWaitsAgain()
    {
        failTimes(QStringLiteral("user"), 5);
        // 29 seconds are still inside the wait; the 2 added below make 31 and end it. The wrong
        // password then counts as a sixth failure, and the wait runs anew from that latest one.
        backdateFailures(29);
        QVERIFY(isWaiting(attempt(QStringLiteral("user"), userPassword())));
        backdateFailures(2);
        QVERIFY(isDenied(attempt(QStringLiteral("user"), wrong)));
        QVERIFY(isWaiting(attempt(QStringLiteral("user"), userPassword())));
    }

    void fourFailuresStillLetTheRightPasswordIn()
    {
        failTimes(QStringLiteral("user"), 4);
        QVERIFY(attempt(QStringLiteral("user"), userPassword()).accepted);
    }

    // Failures a quarter of an hour apart all but a minute add up: the window is 15 minutes.
    void failuresWithinFifteenMinutesAddUp()
    {
        failTimes(QStringLiteral("user"), 4);
        // The four failures become 840 seconds old, still inside the 900-second window, so the
        // fifth one reaches the limit.
        backdateFailures(15 * 60 - 60);
        failTimes(QStringLiteral("user"), 1);
        QCOMPARE(failedLogins(QStringLiteral("user")), 5);
        QVERIFY(isWaiting(attempt(QStringLiteral("user"), userPassword())));
    }

    // Twelve desks try the login at once as the wait ends: only one attempt is checked, the
    // others wait, however the server interleaves them.
    void attemptsAtOnceAreCheckedOneAtATime()
    {
        failTimes(QStringLiteral("user"), 5);
        backdateFailures(31);
        constexpr int desks = 12;
        const QString database = Settings::load().databaseName;
        QSemaphore ready;
        QSemaphore go;
        std::atomic<int> checked{0};
        std::atomic<int> waited{0};
        std::vector<std::thread> threads;
        for (int desk = 0; desk < desks; ++desk) {
            // desk is captured by value because the loop changes it; the rest is by reference and
            // outlives the threads, which are joined before the function returns.
            threads.emplace_back([&, desk] {
                const QString name = QStringLiteral("desk-%1").arg(desk);
                {
                    // A QSqlDatabase connection may only be used in the thread that created it, so
                    // each desk opens its own under a unique name. The inner scope destroys the
                    // handle before removeDatabase(), which needs the connection to be out of use.
                    QSqlDatabase db = TestDatabase::openConnection(name, database);
                    ready.release();
                    go.acquire();
                    const LoginAttempts::Claim claim =
                        LoginAttempts::claim(QStringLiteral("user"), db);
                    if (claim == LoginAttempts::Claim::Check)
                        ++checked;
                    else if (claim == LoginAttempts::Claim::Wait)
                        ++waited;
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        // Waits until all twelve connections are open, then lets the desks go together, so that
        // slow connecting does not spread the claims out.
        ready.acquire(desks);
        go.release(desks);
        for (std::thread &thread : threads)
            thread.join();
        // Compared only after joining: a failing QCOMPARE returns at once, and destroying a
        // joinable std::thread terminates the program. The sums 1 and 11 also leave no room for a
        // desk that got any other claim.
        QCOMPARE(checked.load(), 1);
        QCOMPARE(waited.load(), desks - 1);
        // Five old failures plus the one claim that was let through: claim() records the attempt
        // before any password is checked, and waiting adds nothing.
        QCOMPARE(failedLogins(QStringLiteral("user")), 6);
    }

    void failuresOlderThanFifteenMinutesDoNotCount()
    {
        failTimes(QStringLiteral("user"), 5);
        // 901 seconds, one past the window, so the next wrong password is denied as a first
        // failure instead of having to wait.
        backdateFailures(15 * 60 + 1);
        QVERIFY(isDenied(attempt(QStringLiteral("user"), wrong)));
        // The expired ones are gone; only the new failure is kept.
        QCOMPARE(failedLogins(QStringLiteral("user")), 1);
        QVERIFY(attempt(QStringLiteral("user"), userPassword()).accepted);
    }

    void existingAndUnknownLoginsLookTheSame_data()
    {
        // The rows carry no expected result, because all three logins must behave identically.
        QTest::addColumn<QString>("login");
        QTest::newRow("existing account") << "user";
        QTest::newRow("unknown login") << "fantasma";
        QTest::newRow("login in other case") << "User";
    }

    void existingAndUnknownLoginsLookTheSame()
    {
        QFETCH(QString, login);
        QList<ModalAnswerer::SeenBox> seen;
        for (int i = 0; i < 7; ++i)
            seen << attempt(login, wrong).boxes;
        // Seven attempts gave seven boxes; indexes 0 to 4 are denials, 5 and 6 are waits.
        QCOMPARE(seen.size(), 7);
        for (int i = 0; i < 7; ++i) {
            const QString title =
                i < 5 ? QStringLiteral("Acesso Negado") : QStringLiteral("Acesso Bloqueado");
            QCOMPARE(seen[i].title, title);
        }
        // Still 5 after seven attempts, as the two that had to wait were not counted.
        QCOMPARE(failedLogins(login), 5);
    }

    void oneLoginsFailuresDoNotHoldAnotherBack()
    {
        failTimes(QStringLiteral("admin"), 5);
        QVERIFY(isWaiting(attempt(QStringLiteral("admin"), TestDatabase::adminPassword())));
        QVERIFY(attempt(QStringLiteral("user"), userPassword()).accepted);
    }

    void failuresOfTheSameLoginAddUpOnEveryDesk()
    {
        // Three here and two that another desk wrote: the count lives in the database.
        failTimes(QStringLiteral("user"), 3);
        // Only the login is given; 3 + 2 reaches the limit of five.
        for (int i = 0; i < 2; ++i)
            QVERIFY(
                TestDatabase::exec(QStringLiteral("INSERT INTO FalhasLogin (login) VALUES (:l)"),
                                   {{QStringLiteral(":l"), QStringLiteral("user")}}));
        QVERIFY(isWaiting(attempt(QStringLiteral("user"), userPassword())));
    }

    void wrongCurrentPasswordInThePasswordDialogCounts()
    {
        failTimes(QStringLiteral("user"), 4);
        // The fifth failure comes from changeOwnPassword(), which shares its count with the login
        // dialog.
        const AccountResult r = AccountStore::changeOwnPassword(QStringLiteral("user"), wrong,
                                                                TestAccounts::goodPassword);
        QVERIFY(!r.ok);
        QVERIFY(isWaiting(attempt(QStringLiteral("user"), userPassword())));
        // And the password dialog waits as well.
        const AccountResult waiting = AccountStore::changeOwnPassword(
            QStringLiteral("user"), userPassword(), TestAccounts::goodPassword);
        QVERIFY(!waiting.ok);
        QCOMPARE(waiting.message, QStringLiteral("Muitas tentativas. Aguarde 30 segundos."));
    }

    void deactivatedAccountIsRefusedLikeAWrongPassword()
    {
        const int userId =
            TestDatabase::scalar(QStringLiteral("SELECT id FROM Usuarios WHERE login = 'user'"))
                .toInt();
        QVERIFY(AccountStore::setActive(QStringLiteral("admin"), userId, false).ok);
        // The password is right, yet the box is the same as for a wrong one and a failure is
        // counted. Only the audit row tells the real reason.
        const Outcome refused = attempt(QStringLiteral("user"), userPassword());
        QVERIFY(isDenied(refused));
        QCOMPARE(failedLogins(QStringLiteral("user")), 1);
        QCOMPARE(AuditRows::last().after(), (QJsonObject{{"motivo", "conta_inativa"}}));

        QVERIFY(AccountStore::setActive(QStringLiteral("admin"), userId, true).ok);
        // The one failure left from the refusal is below the limit, so it does not hold the login
        // back.
        QVERIFY(attempt(QStringLiteral("user"), userPassword()).accepted);
    }

    void everyLoginIsAuditedWithoutThePassword()
    {
        QVERIFY(attempt(QStringLiteral("user"), userPassword()).accepted);
        AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("login"));
        QCOMPARE(row.operador, QStringLiteral("user"));
        QVERIFY(row.registro.isNull());
        QVERIFY(row.antes.isNull());
        QVERIFY(row.depois.isNull());

        // The spaces around the login are dropped before it is audited and counted, so this
        // failure and the four below make five.
        QVERIFY(isDenied(attempt(QStringLiteral("  porteiro "), wrong)));
        row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("login_recusado"));
        QCOMPARE(row.operador, QStringLiteral("porteiro"));
        QVERIFY(row.antes.isNull());
        QCOMPARE(row.after(), (QJsonObject{{"motivo", "credenciais_incorretas"}}));

        failTimes(QStringLiteral("porteiro"), 4);
        QVERIFY(isWaiting(attempt(QStringLiteral("porteiro"), wrong)));
        row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("login_recusado"));
        QCOMPARE(row.after(), (QJsonObject{{"motivo", "muitas_tentativas"}}));

        QCOMPARE(AuditRows::count(QStringLiteral("login")), 1);
        // One refusal, four more and the one that had to wait: 1 + 4 + 1 = 6. Waiting attempts are
        // audited although they do not count as failures.
        QCOMPARE(AuditRows::count(QStringLiteral("login_recusado")), 6);
        for (const AuditRow &r : AuditRows::all()) {
            QVERIFY(!r.wholeRow.contains(wrong));
            QVERIFY(!r.wholeRow.contains(userPassword()));
        }
    }

    void noSessionWithoutItsAuditRow()
    {
        failTimes(QStringLiteral("user"), 2);
        AuditRows::failAppendsOf(QStringLiteral("login"));
        const Outcome o = attempt(QStringLiteral("user"), userPassword());
        // Switched off before the first check, since a failing check returns at once and would
        // leave the injected error active.
        AuditRows::stopFailingAppends();
        QVERIFY(!o.accepted);
        VERIFY_NO_UNEXPECTED_BOX(o);
        QCOMPARE(o.boxes.size(), 1);
        COMPARE_ERROR_BOX(o.boxes[0], QStringLiteral("Erro de Conexão"),
                          QStringLiteral("Falha ao registrar o acesso no PostgreSQL:\n"),
                          QStringLiteral("falha injetada"));
        // Neither the clearing of the failures nor the event was stored; the attempt, counted
        // before its password was checked, stays counted as no session opened.
        QCOMPARE(failedLogins(QStringLiteral("user")), 3);
        QCOMPARE(AuditRows::count(QStringLiteral("login")), 0);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestLoginThrottle)
#include "tst_loginthrottle.moc"
