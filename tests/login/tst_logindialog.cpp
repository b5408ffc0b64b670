#include "AuditRows.h"
#include "LoginForm.h"
#include "ModalAnswerer.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "accounts/PasswordHash.h"
#include "audit/AuditAnchor.h"
#include "database/Settings.h"
#include "login/LoginDialog.h"

#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

namespace {

struct Attempt {
    int result = -1;
    QString userText, passwordText; // what the fields hold afterwards
};

// Types into the dialog's fields and submits, by the button or by Enter in the password field;
// the answerer dismisses the box a refusal shows.
Attempt attempt(LoginDialog &dialog, ModalAnswerer &answerer, const QString &login,
                const QString &password, bool enter)
{
    const LoginForm form(dialog);
    answerer.click(QStringLiteral("Entendi"));
    form.submit(login, password, enter);
    Attempt a;
    a.result = dialog.isVisible() ? -1 : dialog.result();
    a.userText = form.user->text();
    a.passwordText = form.password->text();
    return a;
}

} // namespace

class TestLoginDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_login"));
        QVERIFY(TestDatabase::connect());
    }

    void init()
    {
        TestDatabase::reset();
        // The seeded accounts must change their passwords at the first login; these cases are
        // about the credential check, the forced change has tests of its own.
        TestDatabase::exec(QStringLiteral("UPDATE Usuarios SET trocar_senha = FALSE"));
    }

    void buildsTheForm()
    {
        LoginDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KTZ - Acesso ao Sistema"));
        QCOMPARE(dialog.size(), QSize(400, 350));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        const LoginForm form(dialog);
        QCOMPARE(form.user->placeholderText(), QStringLiteral("Digite admin ou user..."));
        QCOMPARE(form.password->echoMode(), QLineEdit::Password);
        QCOMPARE(form.password->placeholderText(), QStringLiteral("••••••••"));
        QPushButton *button = form.enter;
        QCOMPARE(button->text(), QStringLiteral("🔓 Entrar no Sistema"));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::focusWidget(), form.user);
    }

    void credentials_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password"); // "@admin" and "@user" stand for the seeded ones
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("profile");

        QTest::newRow("admin by button") << "admin"
                                         << "@admin" << false << true << "Administrador"
                                         << "admin";
        QTest::newRow("user by Enter") << "user"
                                       << "@user" << true << true << "Operador"
                                       << "comum";
        QTest::newRow("blanks around both") << "  admin \t"
                                            << " @admin  " << false << true << "Administrador"
                                            << "admin";
        QTest::newRow("login in other case") << "Admin"
                                             << "@admin" << false << false << ""
                                             << "";
        QTest::newRow("other account's password") << "admin"
                                                  << "@user" << true << false << ""
                                                  << "";
        QTest::newRow("empty fields") << ""
                                      << "" << false << false << ""
                                      << "";
        QTest::newRow("unknown login") << "porteiro"
                                       << "@admin" << false << false << ""
                                       << "";
    }

    void credentials()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, enter);
        QFETCH(bool, accepted);
        QFETCH(QString, name);
        QFETCH(QString, profile);
        password.replace(QStringLiteral("@admin"), TestDatabase::adminPassword());
        password.replace(QStringLiteral("@user"), TestDatabase::operatorPassword());

        LoginDialog dialog;
        ModalAnswerer answerer;
        const Attempt a = attempt(dialog, answerer, login, password, enter);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        if (accepted) {
            QCOMPARE(a.result, int(QDialog::Accepted));
            QVERIFY(answerer.boxes.isEmpty());
            QCOMPARE(dialog.userInfo.name, name);
            QCOMPARE(dialog.userInfo.login, login.trimmed());
            QCOMPARE(dialog.userInfo.profile, profile);
            // The desk remembers the trail up to its own login event, the newest one.
            const QSqlDatabase db = QSqlDatabase::database();
            QCOMPARE(
                AuditAnchor::stored(db).id,
                TestDatabase::scalar(QStringLiteral("SELECT max(id) FROM Auditoria")).toLongLong());
            return;
        }
        // Refused: the same box for every cause, the dialog stays with what was typed.
        QCOMPARE(a.result, -1);
        COMPARE_ONE_BOX(answerer, QStringLiteral("Acesso Negado"),
                        QStringLiteral("Usuário ou senha incorretos!"), QMessageBox::Critical);
        QCOMPARE(answerer.boxes[0].parentTitle, QStringLiteral("KTZ - Acesso ao Sistema"));
        QCOMPARE(a.userText, login);
        QCOMPARE(a.passwordText, password);
        QVERIFY(dialog.userInfo.name.isEmpty() && dialog.userInfo.profile.isEmpty());
    }

    void secondAttemptAfterARefusal()
    {
        LoginDialog dialog;
        ModalAnswerer refusal;
        attempt(dialog, refusal, QStringLiteral("user"), QStringLiteral("errada"), false);
        QCOMPARE(refusal.boxes.size(), 1);
        LoginForm(dialog).password->clear();
        ModalAnswerer answerer;
        const Attempt a =
            attempt(dialog, answerer, QString(), TestDatabase::operatorPassword(), true);
        QCOMPARE(a.result, int(QDialog::Accepted));
        QCOMPARE(dialog.userInfo.login, QStringLiteral("user"));
    }

    // "⚙️ Conexão…" opens Configuração Inicial only after an administrator's login; the
    // settings stay as they were when it is given up.
    void connectionSetupAsksForAnAdministrator_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal"); // empty: the set-up dialog opens
        QTest::newRow("operator") << "user"
                                  << "@user"
                                  << "Só um administrador altera a conexão desta estação.";
        QTest::newRow("wrong password") << "admin"
                                        << "errada"
                                        << "Usuário ou senha incorretos!";
        QTest::newRow("administrator") << "admin"
                                       << "@admin"
                                       << "";
    }

    void connectionSetupAsksForAnAdministrator()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        password.replace(QStringLiteral("@admin"), TestDatabase::adminPassword());
        password.replace(QStringLiteral("@user"), TestDatabase::operatorPassword());
        const QByteArray settings = [] {
            QFile file(Settings::filePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        LoginDialog dialog;
        dialog.show();
        auto *connection = dialog.findChild<QPushButton *>(QStringLiteral("BtnConnection"));
        QVERIFY(connection);
        QCOMPARE(connection->text(), QStringLiteral("⚙️ Conexão…"));
        QString opened;
        ModalAnswerer answerer;
        answerer.then([&](QWidget *check) {
            QCOMPARE(check->windowTitle(), QStringLiteral("Acesso de Administrador"));
            const QList<QLineEdit *> fields = check->findChildren<QLineEdit *>();
            QCOMPARE(fields.size(), 2);
            fields[0]->setText(login);
            fields[1]->setText(password);
            for (QPushButton *button : check->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("Entrar"))
                    QTimer::singleShot(0, button, &QPushButton::click);
            }
        });
        if (!refusal.isEmpty()) {
            answerer.click(QStringLiteral("Entendi"));
            answerer.then([](QWidget *check) { QTest::keyClick(check, Qt::Key_Escape); });
        } else {
            answerer.then([&opened](QWidget *setup) {
                opened = setup->windowTitle();
                QTest::keyClick(setup, Qt::Key_Escape);
            });
        }
        connection->click();
        VERIFY_ALL_ANSWERED(answerer);
        if (!refusal.isEmpty()) {
            QCOMPARE(answerer.boxes.size(), 1);
            QCOMPARE(answerer.boxes[0].title, QStringLiteral("Acesso Negado"));
            QCOMPARE(answerer.boxes[0].text, refusal);
            QVERIFY(opened.isEmpty());
        } else {
            QVERIFY(answerer.boxes.isEmpty());
            QCOMPARE(opened, QStringLiteral("Configuração Inicial"));
        }
        // Given up: the login dialog stays, the settings as they were.
        QVERIFY(dialog.isVisible());
        QFile file(Settings::filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settings);
    }

    void escapeRejectsTheModalDialog()
    {
        LoginDialog dialog;
        ModalAnswerer answerer;
        answerer.then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(dialog.userInfo.name.isEmpty());
    }

    // An earlier version's password, plain or hashed, moves to the account's role at its first
    // right login, while the set-up keeps the way open; the table keeps it no longer.
    // The footer names the program's version, below the form and clear of it.
    void footerNamesTheVersion()
    {
        LoginDialog dialog;
        auto *version = dialog.findChild<QLabel *>(QStringLiteral("Version"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("Zandrel " ZANDREL_VERSION));
        dialog.layout()->activate();
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            QVERIFY(!button->geometry().intersects(version->geometry()));
    }

    void legacyPasswordMovesToTheRoleOnLogin_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("open");
        QTest::newRow("plain text") << "antiga123" << true;
        QTest::newRow("hash") << PasswordHash::hash(QStringLiteral("antiga123")) << true;
        QTest::newRow("way closed") << "antiga123" << false;
    }

    void legacyPasswordMovesToTheRoleOnLogin()
    {
        QFETCH(QString, stored);
        QFETCH(bool, open);
        // As the set-up leaves an earlier version's account: a role without a password.
        TestDatabase::exec(QStringLiteral("ALTER ROLE %1 PASSWORD NULL")
                               .arg(TestAccounts::role(QStringLiteral("user"))));
        TestDatabase::exec(QStringLiteral("UPDATE Usuarios SET senha = :s WHERE login = 'user'"),
                           {{QStringLiteral(":s"), stored}});
        TestDatabase::exec(QStringLiteral("UPDATE MigracaoSenhas SET aberta = :a"),
                           {{QStringLiteral(":a"), open}});
        ModalAnswerer answerer;
        LoginDialog refused;
        QCOMPARE(attempt(refused, answerer, QStringLiteral("user"), QStringLiteral("antiga"), false)
                     .result,
                 -1);
        QCOMPARE(TestAccounts::storedPassword(QStringLiteral("user")), stored);

        LoginDialog dialog;
        const int result =
            attempt(dialog, answerer, QStringLiteral("user"), QStringLiteral("antiga123"), false)
                .result;
        TestDatabase::exec(QStringLiteral("UPDATE MigracaoSenhas SET aberta = TRUE"));
        if (!open) {
            QCOMPARE(result, -1);
            QCOMPARE(TestAccounts::storedPassword(QStringLiteral("user")), stored);
            QVERIFY(
                !TestAccounts::passwordOpens(QStringLiteral("user"), QStringLiteral("antiga123")));
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(TestAccounts::storedPassword(QStringLiteral("user")).isEmpty());
        QVERIFY(TestAccounts::passwordOpens(QStringLiteral("user"), QStringLiteral("antiga123")));
        QCOMPARE(AuditRows::count(QStringLiteral("senha_migrada")), 1);

        LoginDialog again;
        QCOMPARE(
            attempt(again, answerer, QStringLiteral("user"), QStringLiteral("antiga123"), false)
                .result,
            int(QDialog::Accepted));
    }

    void uncheckableStoredValuesRefuse_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("typed");
        QTest::newRow("malformed hash")
            << "UPDATE Usuarios SET senha = '$a2$quebrado' WHERE login = 'user'"
            << "$a2$quebrado";
        QTest::newRow("NULL password, empty typed")
            << "UPDATE Usuarios SET senha = NULL WHERE login = 'user'"
            << "";
    }

    void uncheckableStoredValuesRefuse()
    {
        QFETCH(QString, update);
        QFETCH(QString, typed);
        QVERIFY(TestDatabase::exec(update));
        LoginDialog dialog;
        ModalAnswerer answerer;
        const Attempt a = attempt(dialog, answerer, QStringLiteral("user"), typed, false);
        QCOMPARE(a.result, -1);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Acesso Negado"));
    }

    // A database that cannot answer is told apart from a wrong password.
    void failedQueryIsNotARefusal_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("account table gone") << "DROP TABLE Usuarios"
                                            << "does not exist";
        QTest::newRow("password column gone") << "ALTER TABLE Usuarios DROP COLUMN senha"
                                              << "senha";
    }

    void failedQueryIsNotARefusal()
    {
        QFETCH(QString, breakIt);
        QFETCH(QString, serverText);
        QVERIFY(TestDatabase::exec(breakIt));
        LoginDialog dialog;
        ModalAnswerer answerer;
        const Attempt a = attempt(dialog, answerer, QStringLiteral("admin"),
                                  TestDatabase::adminPassword(), false);
        QCOMPARE(a.result, -1);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        const ModalAnswerer::SeenBox &box = answerer.boxes.first();
        COMPARE_ERROR_BOX(box, QStringLiteral("Erro de Conexão"),
                          QStringLiteral("Não foi possível consultar o banco de dados:\n"),
                          serverText);
        QVERIFY(!box.text.contains(TestDatabase::adminPassword()));
        QCOMPARE(box.parentTitle, QStringLiteral("KTZ - Acesso ao Sistema"));
        QCOMPARE(a.userText, QStringLiteral("admin"));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.userInfo.name.isEmpty());
    }

    // A login that exists and one that does not cost the same hashing work to refuse.
    // The server checks every password; an unknown login is refused exactly like a wrong
    // password, and the trail says the same of both.
    void refusalsLookAlike_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("unknown login") << "porteiro"
                                       << "qualquer" << false;
        QTest::newRow("empty login") << ""
                                     << "" << false;
        QTest::newRow("known login, wrong password") << "admin"
                                                     << "qualquer" << false;
        QTest::newRow("known login, right password") << "admin"
                                                     << "@admin" << true;
    }

    void refusalsLookAlike()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        password.replace(QStringLiteral("@admin"), TestDatabase::adminPassword());
        LoginDialog dialog;
        ModalAnswerer answerer;
        const Attempt a = attempt(dialog, answerer, login, password, false);
        QCOMPARE(a.result == int(QDialog::Accepted), accepted);
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        const AuditRow row = AuditRows::last();
        QCOMPARE(row.operador, login);
        if (accepted) {
            QCOMPARE(row.acao, QStringLiteral("login"));
            return;
        }
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Acesso Negado"));
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("Usuário ou senha incorretos!"));
        QCOMPARE(row.acao, QStringLiteral("login_recusado"));
        QCOMPARE(row.after(), (QJsonObject{{"motivo", "credenciais_incorretas"}}));
    }
};

QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
