/*
 * Calls AccountStore directly against a PostgreSQL database and reads back the accounts, the
 * passwords that open them and the audit rows. The pattern is the same throughout: a change that
 * succeeds brings one matching audit row, and a refused or failed one leaves the account as it
 * was. A wrong current password is the refusal that is itself recorded. Two tests let a second
 * connection hold a change open, to show that the store decides by what is committed after the
 * wait and not by what it read before. The database is reset ahead of every test row.
 */
#include "AuditRows.h"
#include "HeldChange.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "accounts/AccountStore.h"
#include "database/PasswordVerifier.h"
#include "database/Settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

using TestAccounts::account;
using TestAccounts::goodPassword;
using TestAccounts::storedPassword;

namespace {

// Login of the seeded administrator, given as the acting operator in most calls here and expected
// as such in the audit rows.
const QString admin = QStringLiteral("admin");

// Fills in the three values a form supplies. The remaining fields keep their defaults, as whether
// a new account is active or must change its password is for the store to decide.
Account draft(const QString &nome, const QString &login, const QString &perfil)
{
    Account a;
    a.nome = nome;
    a.login = login;
    a.perfil = perfil;
    return a;
}

// No password, no hash of one: what the trail must never hold.
void verifyNoSecretIn(const AuditRow &row)
{
    // Searches the row as one text, so a secret is found in whichever column it lands. A failed
    // check marks the test as failed but returns from this helper alone, so the caller goes on.
    QVERIFY2(!row.wholeRow.contains(QStringLiteral("$a2$")), qPrintable(row.wholeRow));
    QVERIFY2(!row.wholeRow.contains(goodPassword), qPrintable(row.wholeRow));
}

} // namespace

// Needs no window: the messages that the dialogs show are checked here as the title, text and icon
// of the AccountResult.
class TestAccountStore : public QObject {
    Q_OBJECT

private slots:
    // The database name is chosen before connecting. It differs from the one the dialog tests use,
    // so the two programs do not reset each other's accounts.
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_account_store"));
        QVERIFY(TestDatabase::connect());
    }

    // Runs before each data row too, which is what allows the tests to compare with fixed counts.
    void init() { TestDatabase::reset(); }

    // Drops the second connection in case a test ended before doing so. For a name that is not
    // registered the call does nothing.
    void cleanupTestCase() { QSqlDatabase::removeDatabase(QStringLiteral("other-desk")); }

    // The initial passwords were not chosen by the people who use them, so both seeded accounts
    // start active but with a forced change.
    void seededAccountsMustChangeTheirPasswords()
    {
        const QList<Account> accounts = AccountStore::list();
        QCOMPARE(accounts.size(), 2);
        for (const Account &a : accounts) {
            QVERIFY(a.ativo);
            QVERIFY(a.trocarSenha);
        }
    }

    void earlierDatabaseUpgradesInPlace()
    {
        // Tables as an earlier version left them, with a plain-text password and no version.
        TestDatabase::exec(
            QStringLiteral("DROP TABLE IF EXISTS Usuarios, Auditoria, FalhasLogin, VersaoEsquema"));
        // This table has neither the active flag nor the forced-change flag, and room for just 50
        // characters in the password column.
        TestDatabase::exec(
            QStringLiteral("CREATE TABLE Usuarios (id SERIAL PRIMARY KEY, nome VARCHAR(100), "
                           "login VARCHAR(50) UNIQUE, senha VARCHAR(50), perfil VARCHAR(20))"));
        TestDatabase::exec(QStringLiteral("INSERT INTO Usuarios (nome, login, senha, perfil) "
                                          "VALUES ('Portaria Norte', 'norte', 'n0rte', 'comum')"));
        // Connecting again is what performs the upgrade, so the tables have to be in their earlier
        // shape by now.
        QVERIFY(TestDatabase::connect());
        const QList<Account> accounts = AccountStore::list();
        // One account, not three: the initial accounts are not added to a table that already has
        // somebody in it.
        QCOMPARE(accounts.size(), 1);
        QCOMPARE(accounts[0].login, QStringLiteral("norte"));
        QVERIFY(accounts[0].ativo);
        QVERIFY(accounts[0].trocarSenha); // its password was never its own choice
        // The upgrade alone does not touch the password, which stays readable in its column.
        QCOMPARE(storedPassword(QStringLiteral("norte")), QStringLiteral("n0rte"));
        // An earlier desk's statements still work on the grown table.
        QVERIFY(TestDatabase::exec(QStringLiteral(
            "INSERT INTO Usuarios (nome, login, senha, perfil) VALUES ('Portaria Sul', 'sul', "
            "'x', 'comum')")));
        // The insert names none of the new columns, so it works only if they have defaults, and
        // the default has to be an active account. A desk not yet updated would otherwise create
        // accounts that cannot log in.
        QVERIFY(account(QStringLiteral("sul")).ativo);
    }

    // The name comes with two blanks in front and one behind, the login with one on each side.
    // Both are stored trimmed, which is why the account is looked up as "noturno".
    void createStoresAHashedAccountThatMustChangeItsPassword()
    {
        const AccountResult r =
            AccountStore::create(admin,
                                 draft(QStringLiteral("  Operador Noturno "),
                                       QStringLiteral(" noturno "), QStringLiteral("comum")),
                                 goodPassword);
        QVERIFY2(r.ok, qPrintable(r.message));
        const Account created = account(QStringLiteral("noturno"));
        QCOMPARE(created.nome, QStringLiteral("Operador Noturno"));
        QCOMPARE(created.perfil, QStringLiteral("comum"));
        QVERIFY(created.ativo);
        QVERIFY(created.trocarSenha);
        QVERIFY(TestAccounts::passwordOpens(QStringLiteral("noturno"), goodPassword));
        // The password opens the account although the plain column is empty, so it is checked
        // against something other than readable text.
        QVERIFY(storedPassword(QStringLiteral("noturno")).isEmpty());

        const AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("conta_criada"));
        QCOMPARE(row.operador, admin);
        QCOMPARE(row.registro.toString(), QStringLiteral("noturno"));
        // A new account has no earlier state, and the trail says so with null instead of an empty
        // object.
        QVERIFY(row.antes.isNull());
        // The comparison is exact: a further key, such as one about the password, would fail the
        // test.
        QCOMPARE(row.after(), (QJsonObject{{"nome", "Operador Noturno"},
                                           {"login", "noturno"},
                                           {"perfil", "comum"},
                                           {"ativo", true},
                                           {"trocar_senha", true}}));
        verifyNoSecretIn(row);
    }

    // In each row one value breaks a rule and the others are valid, so the message identifies the
    // rule. The expected texts are the complete ones an operator reads.
    void createIsRefused_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString p = goodPassword;
        QTest::newRow("taken login")
            << "admin"
            << "Outro Operador"
            << "user"
            << "comum" << p << "O login \"user\" já está em uso. Escolha outro.";
        // The login is trimmed before it is looked up: "  admin " meets the existing "admin", and
        // the message quotes the trimmed form.
        QTest::newRow("taken login with blanks") << "admin"
                                                 << "Outro Operador"
                                                 << "  admin "
                                                 << "comum" << p
                                                 << "O login \"admin\" já está em uso. Escolha "
                                                    "outro.";
        // A name made of blanks counts as no name, as nothing is left after trimming.
        QTest::newRow("no name") << "admin"
                                 << "  "
                                 << "novo"
                                 << "comum" << p << "Informe o nome do operador.";
        QTest::newRow("no login") << "admin"
                                  << "Operador Noturno"
                                  << ""
                                  << "comum" << p << "Informe o login.";
        // A blank in the middle survives trimming, so it needs a rule of its own.
        QTest::newRow("blank inside the login")
            << "admin"
            << "Operador Noturno"
            << "op noturno"
            << "comum" << p << "O login não pode conter espaços.";
        // The limit is 50 characters, so 51 is the shortest login that is too long.
        QTest::newRow("login too long") << "admin"
                                        << "Operador Noturno" << QString(51, u'x') << "comum" << p
                                        << "O login pode ter no máximo 50 caracteres.";
        // The two profiles are compared with their case. "Admin" is refused rather than corrected,
        // as it would match neither of them later.
        QTest::newRow("unknown profile")
            << "admin"
            << "Operador Noturno"
            << "novo"
            << "Admin" << p << "Perfil inválido: use \"admin\" ou \"comum\".";
        // Eight characters, two fewer than required.
        QTest::newRow("short password") << "admin"
                                        << "Operador Noturno"
                                        << "novo"
                                        << "comum"
                                        << "curta123"
                                        << "A nova senha deve ter pelo menos 10 caracteres.";
        // Ten characters, enough for the length rule, so this row reaches the check for common
        // passwords.
        QTest::newRow("common password") << "admin"
                                         << "Operador Noturno"
                                         << "novo"
                                         << "comum"
                                         << "basketball"
                                         << "Palavras e senhas comuns são fáceis de adivinhar. "
                                            "Escolha uma senha mais longa ou menos previsível.";
        QTest::newRow("not an administrator") << "user"
                                              << "Operador Noturno"
                                              << "novo"
                                              << "comum" << p
                                              << "Apenas administradores ativos podem gerenciar "
                                                 "operadores.";
        // An actor that does not exist gets the same answer as one without the right.
        QTest::newRow("unknown actor") << "fantasma"
                                       << "Operador Noturno"
                                       << "novo"
                                       << "comum" << p
                                       << "Apenas administradores ativos podem gerenciar "
                                          "operadores.";
    }

    // The result is compared in full, then the store itself: a refusal with the right text would
    // still be a failure if an account or an audit row had been left behind.
    void createIsRefused()
    {
        QFETCH(QString, actor);
        QFETCH(QString, nome);
        QFETCH(QString, login);
        QFETCH(QString, perfil);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const AccountResult r = AccountStore::create(actor, draft(nome, login, perfil), password);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        // A password the estimator finds easy to guess has a box of its own.
        QCOMPARE(r.title, message.startsWith(QStringLiteral("Palavras e senhas comuns"))
                              ? QStringLiteral("Senha Fraca")
                              : QStringLiteral("Operação Recusada"));
        QCOMPARE(r.icon, Notice::Warning);
        // The two seeded accounts and no third.
        QCOMPARE(AccountStore::list().size(), 2);
        QCOMPARE(AuditRows::count(), 0);
    }

    // Three updates of one account in a row, each built on the one before: the name, then the
    // profile, then nothing.
    void updateChangesNameAndProfileAndAuditsOnlyWhatChanged()
    {
        const Account user = account(QStringLiteral("user"));
        // The profile is passed unchanged, as update() takes both values. The audit row must still
        // mention the name alone, on both sides.
        AccountResult r = AccountStore::update(admin, user.id, QStringLiteral("Operador Noturno"),
                                               QStringLiteral("comum"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(account(QStringLiteral("user")).nome, QStringLiteral("Operador Noturno"));
        AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("conta_alterada"));
        QCOMPARE(row.registro.toString(), QStringLiteral("user"));
        QCOMPARE(row.before(), (QJsonObject{{"nome", "Operador"}}));
        QCOMPARE(row.after(), (QJsonObject{{"nome", "Operador Noturno"}}));

        // Now the name stays as it was just set, and the profile is the one thing to appear in the
        // trail.
        r = AccountStore::update(admin, user.id, QStringLiteral("Operador Noturno"),
                                 QStringLiteral("admin"));
        QVERIFY(r.ok);
        QCOMPARE(account(QStringLiteral("user")).perfil, QStringLiteral("admin"));
        row = AuditRows::last();
        QCOMPARE(row.before(), (QJsonObject{{"perfil", "comum"}}));
        QCOMPARE(row.after(), (QJsonObject{{"perfil", "admin"}}));

        // Nothing changed: nothing written, nothing audited.
        const int events = AuditRows::count();
        // The blanks disappear in trimming, which leaves the stored name and so no difference. The
        // call still succeeds: saving a form without having changed it is not an error.
        QVERIFY(AccountStore::update(admin, user.id, QStringLiteral(" Operador Noturno "),
                                     QStringLiteral("admin"))
                    .ok);
        QCOMPARE(AuditRows::count(), events);
    }

    // The two directions have separate action names in the trail, so they can be told apart
    // without reading the values. Each carries the flag alone, before and after.
    void deactivateAndReactivate()
    {
        const Account user = account(QStringLiteral("user"));
        QVERIFY(AccountStore::setActive(admin, user.id, false).ok);
        QVERIFY(!account(QStringLiteral("user")).ativo);
        AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("conta_desativada"));
        QCOMPARE(row.registro.toString(), QStringLiteral("user"));
        QCOMPARE(row.before(), (QJsonObject{{"ativo", true}}));
        QCOMPARE(row.after(), (QJsonObject{{"ativo", false}}));

        QVERIFY(AccountStore::setActive(admin, user.id, true).ok);
        QVERIFY(account(QStringLiteral("user")).ativo);
        row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("conta_reativada"));
        QCOMPARE(row.before(), (QJsonObject{{"ativo", false}}));
        QCOMPARE(row.after(), (QJsonObject{{"ativo", true}}));
        QCOMPARE(AuditRows::count(), 2);
    }

    // The rows combine who acts, on whom, and whether "chefe" is a second active administrator. An
    // empty refusal means that the change must go through.
    void administratorRules_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("change"); // "deactivate" or "demote"
        QTest::addColumn<bool>("secondAdmin");
        QTest::addColumn<QString>("refusal"); // empty: allowed
        QTest::newRow("own account, the last administrator")
            << "admin"
            << "admin"
            << "deactivate" << false << "Você não pode desativar a sua própria conta.";
        // The same refusal as above with a second administrator present: one's own account is
        // protected for itself, not because it is the last.
        QTest::newRow("own account, with another administrator")
            << "admin"
            << "admin"
            << "deactivate" << true << "Você não pode desativar a sua própria conta.";
        QTest::newRow("another administrator") << "admin"
                                               << "chefe"
                                               << "deactivate" << true << "";
        QTest::newRow("demote the last administrator")
            << "admin"
            << "admin"
            << "demote" << false
            << "O último administrador ativo não pode deixar de ser administrador.";
        // Giving up one's own profile is allowed as long as another active administrator remains.
        // That is the difference from deactivating oneself, which is refused either way.
        QTest::newRow("demote oneself beside another") << "admin"
                                                       << "admin"
                                                       << "demote" << true << "";
        QTest::newRow("demote another administrator") << "chefe"
                                                      << "admin"
                                                      << "demote" << true << "";
        // "chefe" is inactive in this row, but the actor's missing right is what gets reported.
        QTest::newRow("by a common operator") << "user"
                                              << "admin"
                                              << "deactivate" << false
                                              << "Apenas administradores ativos podem gerenciar "
                                                 "operadores.";
    }

    void administratorRules()
    {
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, change);
        QFETCH(bool, secondAdmin);
        QFETCH(QString, refusal);
        QVERIFY(TestAccounts::add(QStringLiteral("Chefe da Portaria"), QStringLiteral("chefe"),
                                  QStringLiteral("admin")));
        // The account is deactivated instead of left out, so it still has the "admin" profile. The
        // rows about the last administrator thus show that inactive ones do not count.
        if (!secondAdmin)
            QVERIFY(AccountStore::setActive(admin, account(QStringLiteral("chefe")).id, false).ok);
        const Account before = account(target);
        // Counted after the preparation, which may have added rows of its own. What follows is
        // measured from here.
        const int events = AuditRows::count();

        // Demoting goes through update() with the name unchanged, so the profile is the sole
        // difference. Deactivating leaves the profile alone.
        const AccountResult r =
            change == QLatin1String("demote")
                ? AccountStore::update(actor, before.id, before.nome, QStringLiteral("comum"))
                : AccountStore::setActive(actor, before.id, false);
        const Account after = account(target);
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(AuditRows::count(), events + 1);
            // Either of the two may have changed, depending on the row. This makes sure that a
            // success was not an update without effect.
            QVERIFY(after.perfil != before.perfil || after.ativo != before.ativo);
            return;
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.message, refusal);
        QCOMPARE(after.perfil, before.perfil);
        QCOMPARE(after.ativo, before.ativo);
        QCOMPARE(AuditRows::count(), events);
    }

    // In both rows the other desk demotes "chefe". They differ in whether this desk's target or
    // its actor is affected by that.
    void concurrentDeskCannotTakeAwayTheLastAdministrator_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        // While the other desk demotes "chefe", this desk demotes "admin": one must stay.
        QTest::newRow("both demoted at once")
            << "admin"
            << "demote admin"
            << "O último administrador ativo não pode deixar de ser administrador.";
        // "chefe" loses the right while deactivating "admin".
        QTest::newRow("actor demoted meanwhile")
            << "chefe"
            << "deactivate admin"
            << "Apenas administradores ativos podem gerenciar operadores.";
    }

    // Without the wait both desks would count two administrators, each would remove one, and none
    // would be left. The test holds the other desk's transaction open across this desk's call to
    // force exactly that overlap.
    void concurrentDeskCannotTakeAwayTheLastAdministrator()
    {
        QFETCH(QString, actor);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        QVERIFY(TestAccounts::add(QStringLiteral("Chefe da Portaria"), QStringLiteral("chefe"),
                                  QStringLiteral("admin")));
        // Read before the other thread starts, so the target's id is known and the call below is
        // the first to meet the lock.
        const Account target = account(admin);

        // The other desk takes the administrators' lock, demotes "chefe" and commits a moment
        // later; this desk's change has to wait for it and then sees the outcome.
        const QString database = Settings::load().databaseName;
        // Written by the other thread and read by this one, so they are atomic. Both start as
        // false, and a thread that gets nowhere is reported through otherOk.
        std::atomic<bool> holding{false};
        std::atomic<bool> otherOk{false};
        std::thread other([&] {
            {
                // Opened within the thread that uses it, as Qt ties a database connection to the
                // thread that created it. The block lets the connection object and the query go
                // before the name is removed.
                QSqlDatabase db =
                    TestDatabase::openConnection(QStringLiteral("other-desk"), database);
                if (db.isOpen() && db.transaction()) {
                    QSqlQuery q(db);
                    // FOR UPDATE locks the rows of the active administrators until the commit. The
                    // update runs only if that succeeded, and "locked" remembers whether both did.
                    const bool locked =
                        q.exec(QStringLiteral("SELECT login FROM Usuarios WHERE perfil = "
                                              "'admin' AND ativo ORDER BY id FOR UPDATE")) &&
                        q.exec(QStringLiteral(
                            "UPDATE Usuarios SET perfil = 'comum' WHERE login = 'chefe'"));
                    // Set after the locks are taken, so this desk cannot start its change too
                    // early. It is set even if a statement failed, because the main thread is
                    // waiting for it; otherOk then tells the failure.
                    holding = true;
                    // The pause leaves this desk time to arrive at the lock while the transaction
                    // is still open.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    otherOk = locked && db.commit();
                }
                // Reached also when the connection or the transaction could not be opened, so that
                // the main thread does not wait out its ten seconds.
                holding = true;
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other-desk"));
        });
        // Waits up to 10000 ms for the other desk to hold its locks.
        QVERIFY(QTest::qWaitFor([&] { return holding.load(); }, 10000));
        // Runs into the locked rows and waits in the database until the other desk commits, then
        // decides by the new state. In the first row "admin" has become the last administrator; in
        // the second "chefe" no longer is one.
        const AccountResult r =
            change == QLatin1String("demote admin")
                ? AccountStore::update(actor, target.id, target.nome, QStringLiteral("comum"))
                : AccountStore::setActive(actor, target.id, false);
        // After the join otherOk has its final value and the other desk's connection is closed.
        other.join();
        QVERIFY(otherOk);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, refusal);
        const Account kept = account(admin);
        QCOMPARE(kept.perfil, QStringLiteral("admin"));
        QVERIFY(kept.ativo);
        // The change that came first stands; the later one alone was refused.
        QCOMPARE(account(QStringLiteral("chefe")).perfil, QStringLiteral("comum"));
    }

    void administratorSetsAPasswordThatMustBeChanged()
    {
        const Account user = account(QStringLiteral("user"));
        // Clears the seeded flag, so that the trail can show it going from false to true and the
        // check on the account means something.
        QVERIFY(TestDatabase::exec(
            QStringLiteral("UPDATE Usuarios SET trocar_senha = FALSE WHERE login = 'user'")));
        // The rules for a good password hold for an administrator as well, and a refused one is
        // not recorded.
        AccountResult r = AccountStore::setPassword(admin, user.id, QStringLiteral("basketball"));
        QVERIFY(!r.ok);
        QCOMPARE(AuditRows::count(), 0);

        r = AccountStore::setPassword(admin, user.id, goodPassword);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(TestAccounts::passwordOpens(QStringLiteral("user"), goodPassword));
        QVERIFY(account(QStringLiteral("user")).trocarSenha);
        const AuditRow row = AuditRows::last();
        QCOMPARE(row.acao, QStringLiteral("senha_redefinida"));
        QCOMPARE(row.operador, admin);
        QCOMPARE(row.registro.toString(), QStringLiteral("user"));
        QCOMPARE(row.before(), (QJsonObject{{"trocar_senha", false}}));
        // The trail tells that the password was reset by way of a fixed word, without anything
        // derived from the password.
        QCOMPARE(row.after(), (QJsonObject{{"trocar_senha", true}, {"senha", "redefinida"}}));
        verifyNoSecretIn(row);
    }

    // The account is created by the test with the good password. Each row tries one new password
    // against it, and an empty refusal means that it is accepted.
    void ownChangeFollowsTheRules_data()
    {
        QTest::addColumn<QString>("current"); // "@" stands for the right one
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("wrong current password") << "errada-1234"
                                                << "Guarita-Sul-2026"
                                                << "A senha atual está incorreta.";
        // Nine characters, one below the limit. The last row has one more and passes, which pins
        // the limit at exactly ten.
        QTest::newRow("nine characters") << "@"
                                         << "Guarita-1"
                                         << "A nova senha deve ter pelo menos 10 caracteres.";
        // The login is "portaria.norte": the comparison ignores case, and its 14 characters would
        // have met the length rule.
        QTest::newRow("the login") << "@"
                                   << "PORTARIA.NORTE"
                                   << "A nova senha não pode ser igual ao login.";
        // Differing from the current password in case alone does not make it a new one.
        QTest::newRow("the current one in other case")
            << "@"
            << "guarita-norte-2026"
            << "A nova senha deve ser diferente da senha atual.";
        QTest::newRow("common") << "@"
                                << "thunderbird"
                                << "Palavras e senhas comuns são fáceis de adivinhar. Escolha "
                                   "uma senha mais longa ou menos previsível.";
        // At ten characters this reaches the check for common passwords, where the capital letter
        // makes no difference.
        QTest::newRow("common in other case") << "@"
                                              << "California"
                                              << "Palavras e senhas comuns são fáceis de "
                                                 "adivinhar. Escolha uma senha mais longa ou "
                                                 "menos previsível.";
        QTest::newRow("ten characters") << "@"
                                        << "Guarita-10"
                                        << "";
    }

    void ownChangeFollowsTheRules()
    {
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        const QString login = QStringLiteral("portaria.norte");
        QVERIFY(
            TestAccounts::add(QStringLiteral("Portaria Norte"), login, QStringLiteral("comum")));
        // Together with the event count on the next line this is the state a refusal must leave as
        // it is. Both are read after the account was added, so creating it does not count.
        const QString before = TestAccounts::passwordMark(login);
        const int events = AuditRows::count();
        const AccountResult r = AccountStore::changeOwnPassword(
            login, current == QLatin1String("@") ? goodPassword : current, password);
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.message));
            QVERIFY(TestAccounts::passwordOpens(login, password));
            // The new password has to replace the old one, not to be accepted beside it.
            QVERIFY(!TestAccounts::passwordOpens(login, goodPassword));
            QVERIFY(!account(login).trocarSenha);
            const AuditRow row = AuditRows::last();
            QCOMPARE(row.acao, QStringLiteral("senha_alterada"));
            // The account is both the actor and the record, unlike a password set by an
            // administrator.
            QCOMPARE(row.operador, login);
            QCOMPARE(row.registro.toString(), login);
            QCOMPARE(row.before(), (QJsonObject{{"trocar_senha", true}}));
            QCOMPARE(row.after(), (QJsonObject{{"trocar_senha", false}, {"senha", "alterada"}}));
            QVERIFY(!row.wholeRow.contains(password));
            QVERIFY(!row.wholeRow.contains(QStringLiteral("$a2$")));
            return;
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.message, refusal);
        QCOMPARE(TestAccounts::passwordMark(login), before);
        QVERIFY(TestAccounts::passwordOpens(login, goodPassword));
        // A refused attempt does not lift the obligation to choose a new password.
        QVERIFY(account(login).trocarSenha);
        // Only a wrong current password is an event of the trail (and a failed login).
        const bool wrongCurrent = current != QLatin1String("@");
        // The rows marked "@" know the current password and merely chose badly, so they add no
        // event. The wrong one adds exactly one, and counts as a failed login too.
        QCOMPARE(AuditRows::count(), events + (wrongCurrent ? 1 : 0));
        QCOMPARE(TestAccounts::failedLogins(), wrongCurrent ? 1 : 0);
        if (wrongCurrent) {
            const AuditRow row = AuditRows::last();
            QCOMPARE(row.acao, QStringLiteral("troca_de_senha_recusada"));
            QCOMPARE(row.after(), (QJsonObject{{"motivo", "senha_atual_incorreta"}}));
            // What was typed must not reach the trail: a mistyped password is often close to the
            // real one.
            QVERIFY(!row.wholeRow.contains(current));
        }
    }

    // The action name serves twice: it tells which audit entry is made to fail and which store
    // call the test makes.
    void failedAuditLeavesTheAccountUnchanged_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("create") << "conta_criada";
        QTest::newRow("update") << "conta_alterada";
        QTest::newRow("deactivate") << "conta_desativada";
        QTest::newRow("set password") << "senha_redefinida";
        QTest::newRow("own change") << "senha_alterada";
    }

    // An account change and its audit row belong together: if the row cannot be written, the
    // change must not remain. The calls below are all valid, so the injected failure is the sole
    // reason for them to fail.
    void failedAuditLeavesTheAccountUnchanged()
    {
        QFETCH(QString, action);
        const Account user = account(QStringLiteral("user"));
        const QString accountsBefore = TestAccounts::contents();
        AuditRows::failAppendsOf(action);
        AccountResult r;
        if (action == QLatin1String("conta_criada"))
            r = AccountStore::create(admin,
                                     draft(QStringLiteral("Operador Noturno"),
                                           QStringLiteral("noturno"), QStringLiteral("comum")),
                                     goodPassword);
        else if (action == QLatin1String("conta_alterada"))
            r = AccountStore::update(admin, user.id, QStringLiteral("Operador Noturno"),
                                     QStringLiteral("admin"));
        else if (action == QLatin1String("conta_desativada"))
            r = AccountStore::setActive(admin, user.id, false);
        else if (action == QLatin1String("senha_redefinida"))
            r = AccountStore::setPassword(admin, user.id, goodPassword);
        else
            r = AccountStore::changeOwnPassword(QStringLiteral("user"),
                                                TestDatabase::operatorPassword(), goodPassword);
        // Lifted before the first check, because a failing check leaves the function at once and
        // would skip this line.
        AuditRows::stopFailingAppends();

        QVERIFY(!r.ok);
        // What the box that shows it says.
        QCOMPARE(r.title, QStringLiteral("Erro ao Salvar"));
        QCOMPARE(r.icon, Notice::Critical);
        // The box opens with a fixed sentence and continues with the database's own message, in
        // which the injected text must be found.
        QVERIFY2(r.message.startsWith(QStringLiteral("Falha ao salvar no PostgreSQL:\n")),
                 qPrintable(r.message));
        QVERIFY2(r.message.contains(QStringLiteral("falha injetada")), qPrintable(r.message));
        QCOMPARE(TestAccounts::contents(), accountsBefore);
        QCOMPARE(AuditRows::count(), 0);
    }

    // Another desk sets a new password for the account while this change waits on its row: the
    // change stores nothing, as the mark it read is no longer the stored one.
    void ownChangeLosesToAChangeMadeMeanwhile()
    {
        // A third password, neither the initial nor the good one, so the end of the test can tell
        // whose change won.
        const QString other = QStringLiteral("Outra-Mesa-Definiu-4471");
        const QString verifier =
            PasswordVerifier::scram(QSqlDatabase::database(), QStringLiteral("user"), other);
        QVERIFY(!verifier.isEmpty());
        // The other desk's change is begun before this desk's call and completed by finish() after
        // it, so the call meets a row that is being changed. The verifier is passed as a bound
        // value.
        HeldChange otherDesk(Settings::load().databaseName,
                             QStringLiteral("SELECT zandrel_definir_senha('user', :v, NULL, "
                                            "'outra-mesa', FALSE)"),
                             {{QStringLiteral(":v"), verifier}});
        // The current password given here was correct when the call began. The refusal must
        // therefore name the other desk's change, not a wrong password.
        const AccountResult r = AccountStore::changeOwnPassword(
            QStringLiteral("user"), TestDatabase::operatorPassword(), goodPassword);
        QVERIFY(otherDesk.finish());

        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("A senha desta conta acabou de ser alterada em outra "
                                           "estação. Tente novamente."));
        // Holds the name that the other desk passed with its change, which shows that this desk
        // did not overwrite it.
        QCOMPARE(TestAccounts::passwordMark(QStringLiteral("user")), QStringLiteral("|outra-mesa"));
        QVERIFY(TestAccounts::passwordOpens(QStringLiteral("user"), other));
        // Counts this one action, so other entries in the trail would not disturb the check.
        QCOMPARE(AuditRows::count(QStringLiteral("senha_alterada")), 0);
    }
};

// Starts the tests with a QCoreApplication, enough for SQL and timers, so no display is needed.
QTEST_GUILESS_MAIN(TestAccountStore)
#include "tst_accountstore.moc"
