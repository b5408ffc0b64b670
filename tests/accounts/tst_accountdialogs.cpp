#include "AuditRows.h"
#include "DialogFields.h"
#include "ModalAnswerer.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/AccountStore.h"
#include "accounts/AccountTableModel.h"
#include "accounts/OperatorsDialog.h"
#include "accounts/PasswordDialog.h"
#include "audit/AuditDialog.h"
#include "login/LoginDialog.h"
#include "storage/PasswordHash.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>

using namespace DialogFields;

namespace {

const QString newPassword = QStringLiteral("Guarita-Norte-2026");
const QString current = QStringLiteral("Senha atual:");
const QString fresh = QStringLiteral("Nova senha:");
const QString repeat = QStringLiteral("Repita a nova senha:");

QString storedHash(const QString &login)
{
    return TestDatabase::scalar(QStringLiteral("SELECT senha FROM Usuarios WHERE login = :l"),
                                {{QStringLiteral(":l"), login}})
        .toString();
}

bool mustChange(const QString &login)
{
    return TestDatabase::scalar(
               QStringLiteral("SELECT trocar_senha FROM Usuarios WHERE login = :l"),
               {{QStringLiteral(":l"), login}})
        .toBool();
}

Account accountOf(const QString &login)
{
    for (const Account &a : AccountStore::list()) {
        if (a.login == login)
            return a;
    }
    return {};
}

QStringList hintsOf(QWidget *dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Clicks the login button of a dialog filled with these credentials.
void submitLogin(LoginDialog &dialog, const QString &login, const QString &password)
{
    dialog.show();
    const QList<QLineEdit *> edits = dialog.findChildren<QLineEdit *>();
    edits.value(0)->clear();
    edits.value(1)->clear();
    QTest::keyClicks(edits.value(0), login);
    QTest::keyClicks(edits.value(1), password);
    dialog.findChild<QPushButton *>()->click();
}

bool accepted(const QDialog &dialog)
{
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

QStringList rowTexts(QTableView *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        texts << table->model()->index(row, c).data().toString();
    return texts;
}

int rowOf(QTableView *table, const QString &login)
{
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->model()->index(r, AccountTableModel::LoginColumn).data() == login)
            return r;
    }
    return -1;
}

} // namespace

class TestAccountDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestDatabase::useOwnDatabase(QStringLiteral("zt_account_dialogs"));
        QVERIFY(TestDatabase::connect());
    }

    void init() { AuditRows::resetAll(); }

    void sidebarButtonsFollowTheProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("buttons");
        const QString change = QStringLiteral("🔑 Alterar Senha");
        QTest::newRow("admin") << "admin"
                               << QStringList{QStringLiteral("👥 Operadores"),
                                              QStringLiteral("📜 Auditoria"), change};
        QTest::newRow("comum") << "comum" << QStringList{change};
        QTest::newRow("other case") << "Admin" << QStringList{change};
        QTest::newRow("blank before") << " admin" << QStringList{change};
        QTest::newRow("empty") << "" << QStringList{change};
    }

    void sidebarButtonsFollowTheProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, buttons);
        WindowFixture fixture(profile);
        auto *sidebar = fixture.window->findChild<QWidget *>(QStringLiteral("Sidebar"));
        QVERIFY(sidebar);
        QStringList found;
        for (const QString &text : {QStringLiteral("👥 Operadores"), QStringLiteral("📜 Auditoria"),
                                    QStringLiteral("🔑 Alterar Senha")}) {
            if (button(sidebar, text))
                found << text;
        }
        QCOMPARE(found, buttons);
    }

    void sidebarOpensEachDialogOverTheWindow_data()
    {
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("dialogTitle");
        QTest::newRow("operators") << "👥 Operadores"
                                   << "Operadores";
        QTest::newRow("audit") << "📜 Auditoria"
                               << "Auditoria";
        QTest::newRow("password") << "🔑 Alterar Senha"
                                  << "Alterar Senha";
    }

    void sidebarOpensEachDialogOverTheWindow()
    {
        QFETCH(QString, buttonText);
        QFETCH(QString, dialogTitle);
        TestVideo::useNoCamera();
        Zandrel window(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                QStringLiteral("admin")});
        window.show();
        QString title;
        QWidget *parent = nullptr;
        ModalAnswerer answerer;
        answerer.then([&](QWidget *dialog) {
            title = dialog->windowTitle();
            parent = dialog->parentWidget();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        button(&window, buttonText)->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(title, dialogTitle);
        QCOMPARE(parent, &window);
    }

    void auditIsOnlyForWhoeverIsAnAdministratorNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("demoted since the login")
            << "UPDATE Usuarios SET perfil = 'comum' WHERE login = 'chefe'";
        QTest::newRow("deactivated since the login")
            << "UPDATE Usuarios SET ativo = FALSE WHERE login = 'chefe'";
    }

    void auditIsOnlyForWhoeverIsAnAdministratorNow()
    {
        QFETCH(QString, change);
        QVERIFY(AccountStore::create(QStringLiteral("admin"),
                                     Account{0, QStringLiteral("Chefe da Portaria"),
                                             QStringLiteral("chefe"), QStringLiteral("admin"), true,
                                             true},
                                     newPassword)
                    .ok);
        TestVideo::useNoCamera();
        Zandrel window(UserInfo{QStringLiteral("Chefe da Portaria"), QStringLiteral("chefe"),
                                QStringLiteral("admin")});
        window.show();
        QVERIFY(TestDatabase::exec(change));
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        button(&window, QStringLiteral("📜 Auditoria"))->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join('\n')));
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Acesso Negado"));
        QCOMPARE(answerer.boxes[0].text,
                 QStringLiteral("Apenas administradores ativos podem consultar a auditoria."));
        QVERIFY(!window.findChild<AuditDialog *>());
    }

    void changeFromTheSidebar()
    {
        TestVideo::useNoCamera();
        Zandrel window(
            UserInfo{QStringLiteral("Operador"), QStringLiteral("user"), QStringLiteral("comum")});
        window.show();
        ModalAnswerer answerer;
        QStringList hints;
        answerer
            .then([&](QWidget *dialog) {
                hints = hintsOf(dialog);
                QVERIFY(type(dialog, {{current, TestDatabase::operatorPassword()},
                                      {fresh, newPassword},
                                      {repeat, newPassword}}));
                QVERIFY(click(dialog, QStringLiteral("Salvar")));
            })
            .click(QStringLiteral("Entendi"));
        button(&window, QStringLiteral("🔑 Alterar Senha"))->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join('\n')));
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Sucesso"));
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("Senha alterada com sucesso!"));
        QVERIFY(!hints.join('\n').contains(QStringLiteral("definida por outra pessoa")));
        QCOMPARE(PasswordHash::verify(newPassword, storedHash(QStringLiteral("user"))),
                 PasswordHash::Match::Hashed);
        QVERIFY(!mustChange(QStringLiteral("user")));
    }

    void passwordDialogKeepsWhatWasTypedAfterARefusal_data()
    {
        QTest::addColumn<QString>("typedCurrent");
        QTest::addColumn<QString>("typedNew");
        QTest::addColumn<QString>("typedRepeat");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("repetition differs") << "@" << newPassword << newPassword + "x"
                                            << "Senhas Diferentes"
                                            << "A nova senha e a sua repetição não são iguais.";
        QTest::newRow("common password") << "@"
                                         << "Basketball"
                                         << "Basketball"
                                         << "Operação Recusada"
                                         << "Essa senha está entre as mais usadas e é fácil de "
                                            "adivinhar. Escolha outra.";
        QTest::newRow("wrong current password")
            << "errada-de-proposito" << newPassword << newPassword << "Operação Recusada"
            << "A senha atual está incorreta.";
    }

    void passwordDialogKeepsWhatWasTypedAfterARefusal()
    {
        QFETCH(QString, typedCurrent);
        QFETCH(QString, typedNew);
        QFETCH(QString, typedRepeat);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (typedCurrent == QLatin1String("@"))
            typedCurrent = TestDatabase::operatorPassword();
        const QString before = storedHash(QStringLiteral("user"));
        ModalAnswerer answerer;
        QString keptNew;
        bool stillOpen = false;
        answerer
            .then([&](QWidget *dialog) {
                QVERIFY(type(dialog,
                             {{current, typedCurrent}, {fresh, typedNew}, {repeat, typedRepeat}}));
                QVERIFY(click(dialog, QStringLiteral("Salvar")));
                stillOpen = dialog->isVisible();
                keptNew = edit(dialog, fresh)->text();
                QVERIFY(click(dialog, QStringLiteral("Cancelar")));
            })
            .click(QStringLiteral("Entendi"));
        QVERIFY(!PasswordDialog::changeOwn(nullptr, QStringLiteral("user"),
                                           PasswordDialog::Mode::Change));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, title);
        QCOMPARE(answerer.boxes[0].text, text);
        QCOMPARE(answerer.boxes[0].parentTitle, QStringLiteral("Alterar Senha"));
        QVERIFY(stillOpen);
        QCOMPARE(keptNew, typedNew);
        QCOMPARE(storedHash(QStringLiteral("user")), before);
    }

    void firstLoginAsksForANewPassword()
    {
        QVERIFY(mustChange(QStringLiteral("admin")));
        LoginDialog dialog;

        // Cancelling the forced change stays at the login dialog.
        QStringList hints;
        QString title;
        bool hasCurrentField = false;
        {
            ModalAnswerer answerer;
            answerer.then([&](QWidget *d) {
                title = d->windowTitle();
                hints = hintsOf(d);
                hasCurrentField = edit(d, current) != nullptr;
                QVERIFY(click(d, QStringLiteral("Cancelar")));
            });
            submitLogin(dialog, QStringLiteral("admin"), TestDatabase::adminPassword());
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(answerer.boxes.isEmpty());
        }
        QCOMPARE(title, QStringLiteral("Alterar Senha"));
        QVERIFY(hints.join('\n').contains(QStringLiteral(
            "Sua senha foi definida por outra pessoa. Escolha uma nova senha para continuar.")));
        QVERIFY(hasCurrentField);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.userInfo.login.isEmpty());
        QVERIFY(mustChange(QStringLiteral("admin")));

        // A refused new password keeps the dialog open; a good one opens the way.
        {
            ModalAnswerer answerer;
            answerer
                .then([&](QWidget *d) {
                    QVERIFY(type(d, {{current, TestDatabase::adminPassword()},
                                     {fresh, QStringLiteral("basketball")},
                                     {repeat, QStringLiteral("basketball")}}));
                    QVERIFY(click(d, QStringLiteral("Salvar")));
                    QVERIFY(d->isVisible());
                    QVERIFY(type(d, {{fresh, newPassword}, {repeat, newPassword}}));
                    QVERIFY(click(d, QStringLiteral("Salvar")));
                })
                .click(QStringLiteral("Entendi"))
                .click(QStringLiteral("Entendi"));
            submitLogin(dialog, QStringLiteral("admin"), TestDatabase::adminPassword());
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join('\n')));
            QCOMPARE(answerer.boxes.size(), 2);
            QCOMPARE(answerer.boxes[0].title, QStringLiteral("Operação Recusada"));
            QCOMPARE(answerer.boxes[1].title, QStringLiteral("Sucesso"));
        }
        QVERIFY(accepted(dialog));
        QCOMPARE(dialog.userInfo.login, QStringLiteral("admin"));
        QCOMPARE(dialog.userInfo.profile, QStringLiteral("admin"));
        QVERIFY(!mustChange(QStringLiteral("admin")));

        // The next login goes straight in with the new password; the initial one is refused.
        LoginDialog next;
        submitLogin(next, QStringLiteral("admin"), newPassword);
        QVERIFY(accepted(next));
        LoginDialog old;
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        submitLogin(old, QStringLiteral("admin"), TestDatabase::adminPassword());
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Acesso Negado"));

        // The trail: both logins of the forced change (marked so), the change, the direct login
        // and the refusal of the old password.
        QStringList actions;
        for (const AuditRow &r : AuditRows::all())
            actions << r.acao;
        QCOMPARE(actions,
                 (QStringList{"login", "login", "senha_alterada", "login", "login_recusado"}));
        const QList<AuditRow> rows = AuditRows::all();
        QCOMPARE(rows[0].after(), (QJsonObject{{"troca_de_senha_obrigatoria", true}}));
        QCOMPARE(rows[1].after(), (QJsonObject{{"troca_de_senha_obrigatoria", true}}));
        QVERIFY(rows[3].depois.isNull());
    }

    void operatorsDialogListsEveryAccount()
    {
        OperatorsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                        QStringLiteral("admin")});
        dialog.show();
        auto *table = dialog.findChild<QTableView *>();
        QVERIFY(table);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Operadores"));
        QStringList headers;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            headers << table->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Nome", "Login", "Perfil", "Ativo"}));
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(rowTexts(table, 0), (QStringList{"Administrador", "admin", "admin", "Sim"}));
        QCOMPARE(rowTexts(table, 1), (QStringList{"Operador", "user", "comum", "Sim"}));
    }

    void operatorsDialogChangesAccounts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("create") << "create";
        QTest::newRow("edit") << "edit";
        QTest::newRow("set password") << "password";
        QTest::newRow("deactivate and reactivate") << "toggle";
    }

    void operatorsDialogChangesAccounts()
    {
        QFETCH(QString, action);
        OperatorsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                        QStringLiteral("admin")});
        dialog.show();
        auto *table = dialog.findChild<QTableView *>();
        ModalAnswerer answerer;

        if (action == QLatin1String("create")) {
            answerer
                .then([&](QWidget *form) {
                    QCOMPARE(form->windowTitle(), QStringLiteral("Novo Operador"));
                    QVERIFY(
                        type(form, {{QStringLiteral("Nome:"), QStringLiteral("Chefe da Portaria")},
                                    {QStringLiteral("Login:"), QStringLiteral("chefe")},
                                    {QStringLiteral("Senha inicial:"), newPassword},
                                    {QStringLiteral("Repita a senha:"), newPassword}}));
                    field<QComboBox>(form, QStringLiteral("Perfil:"))
                        ->setCurrentText(QStringLiteral("admin"));
                    QVERIFY(click(form, QStringLiteral("Salvar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("➕ Novo Operador")));
            QVERIFY(answerer.waitUntilDone());
            const int row = rowOf(table, QStringLiteral("chefe"));
            QVERIFY(row >= 0);
            QCOMPARE(rowTexts(table, row),
                     (QStringList{"Chefe da Portaria", "chefe", "admin", "Sim"}));
            QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), row);
            QVERIFY(mustChange(QStringLiteral("chefe")));
        } else if (action == QLatin1String("edit")) {
            table->selectRow(rowOf(table, QStringLiteral("user")));
            bool loginLocked = false;
            answerer
                .then([&](QWidget *form) {
                    QCOMPARE(form->windowTitle(), QStringLiteral("Editar Operador"));
                    QLineEdit *login = edit(form, QStringLiteral("Login:"));
                    loginLocked = login->text() == QLatin1String("user") && !login->isEnabled();
                    QVERIFY(!edit(form, QStringLiteral("Senha inicial:")));
                    QVERIFY(type(form,
                                 {{QStringLiteral("Nome:"), QStringLiteral("Operador Noturno")}}));
                    field<QComboBox>(form, QStringLiteral("Perfil:"))
                        ->setCurrentText(QStringLiteral("admin"));
                    QVERIFY(click(form, QStringLiteral("Salvar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("✏️ Editar")));
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(loginLocked);
            QCOMPARE(rowTexts(table, rowOf(table, QStringLiteral("user"))),
                     (QStringList{"Operador Noturno", "user", "admin", "Sim"}));
        } else if (action == QLatin1String("password")) {
            TestDatabase::exec(QStringLiteral("UPDATE Usuarios SET trocar_senha = FALSE"));
            table->selectRow(rowOf(table, QStringLiteral("user")));
            bool hasCurrent = true;
            answerer
                .then([&](QWidget *d) {
                    QCOMPARE(d->windowTitle(), QStringLiteral("Definir Senha"));
                    hasCurrent = edit(d, current) != nullptr;
                    QVERIFY(type(d, {{fresh, newPassword}, {repeat, newPassword}}));
                    QVERIFY(click(d, QStringLiteral("Salvar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("🔑 Definir Senha")));
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(!hasCurrent);
            QCOMPARE(answerer.boxes.value(0).text,
                     QStringLiteral("A nova senha de user foi definida."));
            QCOMPARE(PasswordHash::verify(newPassword, storedHash(QStringLiteral("user"))),
                     PasswordHash::Match::Hashed);
            QVERIFY(mustChange(QStringLiteral("user")));
        } else {
            table->selectRow(rowOf(table, QStringLiteral("user")));
            answerer.click(QStringLiteral("Entendi")).click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("⛔ Desativar")));
            QCOMPARE(rowTexts(table, rowOf(table, QStringLiteral("user"))).value(3),
                     QStringLiteral("Não"));
            QVERIFY(!accountOf(QStringLiteral("user")).ativo);
            QVERIFY(!button(&dialog, QStringLiteral("⛔ Desativar")));
            QVERIFY(click(&dialog, QStringLiteral("✅ Reativar")));
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(rowTexts(table, rowOf(table, QStringLiteral("user"))).value(3),
                     QStringLiteral("Sim"));
            QVERIFY(accountOf(QStringLiteral("user")).ativo);
            QCOMPARE(answerer.boxes.value(0).text,
                     QStringLiteral("A conta de Operador foi desativada."));
            QCOMPARE(answerer.boxes.value(1).text,
                     QStringLiteral("A conta de Operador foi reativada."));
        }
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join('\n')));
    }

    void operatorsDialogRefusalsAreBoxes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::newRow("taken login") << "create"
                                     << "O login \"user\" já está em uso. Escolha outro.";
        QTest::newRow("own account") << "deactivate self"
                                     << "Você não pode desativar a sua própria conta.";
        QTest::newRow("last administrator") << "demote self"
                                            << "O último administrador ativo não pode deixar de "
                                               "ser administrador.";
    }

    void operatorsDialogRefusalsAreBoxes()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        OperatorsDialog dialog(UserInfo{QStringLiteral("Administrador"), QStringLiteral("admin"),
                                        QStringLiteral("admin")});
        dialog.show();
        auto *table = dialog.findChild<QTableView *>();
        const QString accountsBefore =
            TestDatabase::scalar(QStringLiteral("SELECT string_agg(to_jsonb(u)::text, ',' "
                                                "ORDER BY id) FROM Usuarios u"))
                .toString();
        ModalAnswerer answerer;
        bool formStayed = false;
        if (action == QLatin1String("create")) {
            answerer
                .then([&](QWidget *form) {
                    QVERIFY(type(form, {{QStringLiteral("Nome:"), QStringLiteral("Outro Operador")},
                                        {QStringLiteral("Login:"), QStringLiteral("user")},
                                        {QStringLiteral("Senha inicial:"), newPassword},
                                        {QStringLiteral("Repita a senha:"), newPassword}}));
                    QVERIFY(click(form, QStringLiteral("Salvar")));
                    formStayed =
                        form->isVisible() &&
                        edit(form, QStringLiteral("Login:"))->text() == QLatin1String("user");
                    QVERIFY(click(form, QStringLiteral("Cancelar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("➕ Novo Operador")));
        } else if (action == QLatin1String("deactivate self")) {
            formStayed = true;
            table->selectRow(rowOf(table, QStringLiteral("admin")));
            answerer.click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("⛔ Desativar")));
        } else {
            table->selectRow(rowOf(table, QStringLiteral("admin")));
            answerer
                .then([&](QWidget *form) {
                    field<QComboBox>(form, QStringLiteral("Perfil:"))
                        ->setCurrentText(QStringLiteral("comum"));
                    QVERIFY(click(form, QStringLiteral("Salvar")));
                    formStayed = form->isVisible();
                    QVERIFY(click(form, QStringLiteral("Cancelar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("✏️ Editar")));
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join('\n')));
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Operação Recusada"));
        QCOMPARE(answerer.boxes[0].text, text);
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(formStayed);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT string_agg(to_jsonb(u)::text, ',' "
                                                     "ORDER BY id) FROM Usuarios u"))
                     .toString(),
                 accountsBefore);
        QCOMPARE(AuditRows::count(), 0);
    }
};

QTEST_MAIN(TestAccountDialogs)
#include "tst_accountdialogs.moc"
