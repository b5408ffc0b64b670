/*
 * Opens the account, login and password dialogs as an operator would, types and clicks in them,
 * then compares what they showed with what the database now holds. A modal dialog blocks its
 * caller, so each ModalAnswerer gets its steps before the click or call that opens the dialog.
 * Widgets are found by their Portuguese captions through DialogFields, so a changed caption breaks
 * a test as surely as changed behaviour. The database is reset ahead of every test row, which is
 * why the tests can count accounts and audit rows from a known start.
 */
#include "AuditRows.h"
#include "DialogFields.h"
#include "LoginForm.h"
#include "ModalAnswerer.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "TestVideo.h"
#include "WindowFixture.h"
#include "accounts/AccountStore.h"
#include "accounts/ui/AccountTableModel.h"
#include "accounts/ui/OperatorsDialog.h"
#include "audit/ui/AuditDialog.h"
#include "login/LoginDialog.h"
#include "login/PasswordDialog.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>

using namespace DialogFields;
using TestAccounts::goodPassword;
using TestAccounts::mustChangePassword;

namespace {

// Captions of the password dialog, used as keys by type() and edit(). The match is exact, colon
// included: with a caption that differs by one character edit() gives nullptr and type() false.
const QString current = QStringLiteral("Senha atual:");
const QString fresh = QStringLiteral("Nova senha:");
const QString repeat = QStringLiteral("Repita a nova senha:");

// Gathers every label below the dialog, row captions and hints alike, since findChildren()
// searches the whole tree. Callers therefore join the list and look for one sentence in it instead
// of comparing the list.
QStringList hintsOf(QWidget *dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Being hidden is not enough: a cancelled dialog is hidden too, and so is one that was never
// shown. The result code tells these from a dialog that closed by accepting.
bool accepted(const QDialog &dialog)
{
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

// Reads the display text from the model, not from the view, so the texts come in the model's
// column order whatever the view does with its columns.
QStringList rowTexts(QTableView *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        texts << table->model()->index(row, c).data().toString();
    return texts;
}

// Finds an account by its login because its position may shift when the list changes. The tests
// call it again after each change instead of keeping a row number. It gives -1 when no row has the
// login.
int rowOf(QTableView *table, const QString &login)
{
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->model()->index(r, AccountTableModel::LoginColumn).data() == login)
            return r;
    }
    return -1;
}

} // namespace

// Qt Test runs the private slots in order. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once for each row and reads the row with
// QFETCH.
class TestAccountDialogs : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the tests. The camera choice comes before any window is built and the
    // database name before the connection is made. If the connection fails, Qt Test runs none of
    // the tests.
    void initTestCase()
    {
        TestVideo::useNoCamera();
        TestDatabase::useOwnDatabase(QStringLiteral("zt_account_dialogs"));
        QVERIFY(TestDatabase::connect());
    }

    // Qt Test calls this before each data row as well as before each test, so an account changed
    // by one row is back to its seeded state for the next.
    void init() { TestDatabase::reset(); }

    void sidebarButtonsFollowTheProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("buttons");
        // Changing one's own password is open to any profile, so this button is expected in each
        // row.
        const QString change = QStringLiteral("🔑 Alterar Senha");
        QTest::newRow("admin") << "admin"
                               << QStringList{QStringLiteral("👥 Operadores"),
                                              QStringLiteral("📜 Auditoria"), change};
        QTest::newRow("comum") << "comum" << QStringList{change};
        // The profile is matched exactly, without folding case or trimming: "Admin" and " admin"
        // get the same single button as "comum". An unknown or empty profile thus falls to the
        // fewest rights, not to the most.
        QTest::newRow("other case") << "Admin" << QStringList{change};
        QTest::newRow("blank before") << " admin" << QStringList{change};
        QTest::newRow("empty") << "" << QStringList{change};
    }

    void sidebarButtonsFollowTheProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, buttons);
        WindowFixture fixture(profile);
        // The search is limited to the sidebar, so a button with the same text elsewhere in the
        // window would not count.
        auto *sidebar = fixture.window->findChild<QWidget *>(QStringLiteral("Sidebar"));
        QVERIFY(sidebar);
        // Texts are added in the fixed order of this loop, the order the expected lists use too.
        // The comparison shows which buttons exist, not how they are laid out.
        QStringList found;
        for (const QString &text : {QStringLiteral("👥 Operadores"), QStringLiteral("📜 Auditoria"),
                                    QStringLiteral("🔑 Alterar Senha")}) {
            if (button(sidebar, text))
                found << text;
        }
        QCOMPARE(found, buttons);
    }

    // The button text carries its emoji and the title does not, so the two are given apart.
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
        WindowFixture fixture(QStringLiteral("admin"), QStringLiteral("Administrador"),
                              QStringLiteral("admin"));
        // The window has to be on screen first, as the dialogs are expected to open over it.
        QVERIFY(fixture.show());
        const WindowFixture::OpenedDialog opened = fixture.openFromSidebar(buttonText);
        // Whatever went wrong while opening is printed one problem per line, ahead of the
        // comparisons that would fail with less to say.
        QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join(u'\n')));
        QCOMPARE(opened.title, dialogTitle);
        // Compares pointers: the dialog must belong to this very window, which is what keeps it in
        // front of it.
        QCOMPARE(opened.parent, fixture.window.get());
    }

    // Each row takes away one half of being an active administrator: the profile or the active
    // flag. Either alone must close the audit.
    void auditIsOnlyForWhoeverIsAnAdministratorNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("demoted since the login")
            << "UPDATE Usuarios SET perfil = 'comum' WHERE login = 'chefe'";
        QTest::newRow("deactivated since the login")
            << "UPDATE Usuarios SET ativo = FALSE WHERE login = 'chefe'";
    }

    // The window is built while "chefe" is still an administrator, so it has the audit button. The
    // account then changes behind its back, and the click must be judged by the database and not
    // by the profile known since the login.
    void auditIsOnlyForWhoeverIsAnAdministratorNow()
    {
        QFETCH(QString, change);
        QVERIFY(TestAccounts::add(QStringLiteral("Chefe da Portaria"), QStringLiteral("chefe"),
                                  QStringLiteral("admin")));
        WindowFixture fixture(QStringLiteral("admin"), QStringLiteral("Chefe da Portaria"),
                              QStringLiteral("chefe"));
        QVERIFY(fixture.show());
        QVERIFY(TestDatabase::exec(change));
        // The answer to the box is prepared first: once the click opens a modal box, the lines
        // below it wait until that box is closed.
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        button(fixture.window.get(), QStringLiteral("📜 Auditoria"))->click();
        QVERIFY(answerer.waitUntilDone());
        COMPARE_ONE_BOX(
            answerer, QStringLiteral("Acesso Negado"),
            QStringLiteral("Apenas administradores ativos podem consultar a auditoria."),
            QMessageBox::Critical);
        // The refusal must come instead of the audit dialog, not on top of it, so none may hang
        // below the window.
        QVERIFY(!fixture.window->findChild<AuditDialog *>());
    }

    // Covers the voluntary change from the window's button to the stored password. The seeded
    // "user" account starts with a forced change pending, so the last check also shows that one's
    // own choice clears it.
    void changeFromTheSidebar()
    {
        WindowFixture fixture(QStringLiteral("comum"), QStringLiteral("Operador"),
                              QStringLiteral("user"));
        QVERIFY(fixture.show());
        ModalAnswerer answerer;
        QStringList hints;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                // The labels are copied while the dialog exists and examined after it has closed.
                hints = hintsOf(dialog);
                // A failing QVERIFY returns from the enclosing function, which here is the lambda.
                // The test function goes on, so its own checks further down still matter.
                QVERIFY(type(dialog, {{current, TestDatabase::operatorPassword()},
                                      {fresh, goodPassword},
                                      {repeat, goodPassword}}));
                QVERIFY(click(dialog, QStringLiteral("Salvar")));
            })
            .click(QStringLiteral("Entendi"));
        button(fixture.window.get(), QStringLiteral("🔑 Alterar Senha"))->click();
        QVERIFY(answerer.waitUntilDone());
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Senha alterada com sucesso!"), QMessageBox::Information);
        // That sentence belongs to the change forced at login. Someone who came here by choice
        // must not be told that another person set the password.
        QVERIFY(!hints.join('\n').contains(QStringLiteral("definida por outra pessoa")));
        QVERIFY(TestAccounts::passwordOpens(QStringLiteral("user"), goodPassword));
        QVERIFY(!mustChangePassword(QStringLiteral("user")));
    }

    // A password is what was typed: blanks around it are kept, so the trimmed one is not it.
    void passwordKeepsItsBlanks()
    {
        // Two blanks in front and one behind, so trimming at either end would give a different
        // password.
        const QString typed = QStringLiteral("  ") + goodPassword + QStringLiteral(" ");
        ModalAnswerer answerer;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                QVERIFY(type(dialog, {{current, TestDatabase::operatorPassword()},
                                      {fresh, typed},
                                      {repeat, typed}}));
                QVERIFY(click(dialog, QStringLiteral("Salvar")));
            })
            .click(QStringLiteral("Entendi"));
        // The call returns after the dialog has closed, with true when the password was changed.
        // It needs no window: the parent is null here.
        QVERIFY(PasswordDialog::changeOwn(nullptr, QStringLiteral("user"),
                                          PasswordDialog::Mode::Change));
        QVERIFY(answerer.waitUntilDone());
        COMPARE_ONE_BOX(answerer, QStringLiteral("Sucesso"),
                        QStringLiteral("Senha alterada com sucesso!"), QMessageBox::Information);
        QVERIFY(TestAccounts::passwordOpens(QStringLiteral("user"), typed));
        // This is the check that catches trimming. Had the dialog cut the blanks before saving,
        // the bare password would open the account.
        QVERIFY(!TestAccounts::passwordOpens(QStringLiteral("user"), goodPassword));
    }

    // In each row one thing is wrong and the rest is right, so the box can be traced to that one
    // rule. "@" stands for the correct current password, which the test fills in.
    void passwordDialogKeepsWhatWasTypedAfterARefusal_data()
    {
        QTest::addColumn<QString>("typedCurrent");
        QTest::addColumn<QString>("typedNew");
        QTest::addColumn<QString>("typedRepeat");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("repetition differs") << "@" << goodPassword << goodPassword + "x"
                                            << "Senhas Diferentes"
                                            << "A nova senha e a sua repetição não são iguais.";
        // "Basketball" has exactly ten characters, the least the length rule accepts, so it is
        // refused for being common and not for being short. The capital letter does not save it.
        QTest::newRow("common password") << "@"
                                         << "Basketball"
                                         << "Basketball"
                                         << "Senha Fraca"
                                         << "Palavras e senhas comuns são fáceis de adivinhar. "
                                            "Escolha uma senha mais longa ou menos previsível.";
        QTest::newRow("wrong current password")
            << "errada-de-proposito" << goodPassword << goodPassword << "Operação Recusada"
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
        // Taken before the attempt and compared at the end, to show that a refusal stores nothing,
        // not even the same password anew.
        const QString before = TestAccounts::passwordMark(QStringLiteral("user"));
        ModalAnswerer answerer;
        QString keptNew;
        // Starts as false so that the check below fails if the lambda stops early or never runs.
        bool stillOpen = false;
        answerer
            .thenOrClose([&](QWidget *dialog) {
                // Order matters here: save and be refused, look at the dialog while it is still
                // there, then cancel. Reading after the cancel would say nothing about what the
                // refusal left in place.
                QVERIFY(type(dialog,
                             {{current, typedCurrent}, {fresh, typedNew}, {repeat, typedRepeat}}));
                QVERIFY(click(dialog, QStringLiteral("Salvar")));
                stillOpen = dialog->isVisible();
                keptNew = edit(dialog, fresh)->text();
                QVERIFY(click(dialog, QStringLiteral("Cancelar")));
            })
            .click(QStringLiteral("Entendi"));
        // A refused save followed by a cancel counts as no change, so the call must return false.
        QVERIFY(!PasswordDialog::changeOwn(nullptr, QStringLiteral("user"),
                                           PasswordDialog::Mode::Change));
        QVERIFY(answerer.waitUntilDone());
        COMPARE_ONE_BOX(answerer, title, text, QMessageBox::Warning);
        // The box must be attached to the password dialog and not to whatever lies behind it, or
        // it could open underneath.
        QCOMPARE(answerer.boxes[0].parentTitle, QStringLiteral("Alterar Senha"));
        QVERIFY(stillOpen);
        QCOMPARE(keptNew, typedNew);
        QCOMPARE(TestAccounts::passwordMark(QStringLiteral("user")), before);
    }

    // Follows one account through the forced change: cancelled first, then completed after a
    // refused choice, then a login with the new password and one with the old. The parts build on
    // each other, and the audit trail checked at the end is their sum, so a step added or moved
    // changes the expected list.
    void firstLoginAsksForANewPassword()
    {
        // The rest rests on this state: without the flag the login would go straight in and no
        // password dialog would appear.
        QVERIFY(mustChangePassword(QStringLiteral("admin")));
        LoginDialog dialog;
        const LoginForm form(dialog);

        // Cancelling the forced change stays at the login dialog.
        QStringList hints;
        QString title;
        bool hasCurrentField = false;
        {
            // The block ends this answerer before the next one is set up for the second attempt on
            // the same login dialog.
            ModalAnswerer answerer;
            answerer.thenOrClose([&](QWidget *d) {
                title = d->windowTitle();
                hints = hintsOf(d);
                // The current password is asked for again even though it was typed at the login a
                // moment ago.
                hasCurrentField = edit(d, current) != nullptr;
                QVERIFY(click(d, QStringLiteral("Cancelar")));
            });
            form.retypeAndSubmit(QStringLiteral("admin"), TestDatabase::adminPassword());
            QVERIFY(answerer.waitUntilDone());
            VERIFY_NO_UNEXPECTED_BOX(answerer);
            // Cancelling is silent: the operator gets no error box for it.
            QVERIFY(answerer.boxes.isEmpty());
        }
        QCOMPARE(title, QStringLiteral("Alterar Senha"));
        QVERIFY(hints.join('\n').contains(QStringLiteral(
            "Sua senha foi definida por outra pessoa. Escolha uma nova senha para continuar.")));
        QVERIFY(hasCurrentField);
        QVERIFY(dialog.isVisible());
        // The password was right, yet nobody counts as logged in until the change is done, so the
        // user info must stay empty.
        QVERIFY(dialog.userInfo.login.isEmpty());
        QVERIFY(mustChangePassword(QStringLiteral("admin")));

        // A refused new password keeps the dialog open; a good one opens the way.
        {
            // Three steps in the order they are needed: fill in the password dialog, close the box
            // that refuses the weak password, close the one that reports success.
            ModalAnswerer answerer;
            answerer
                .thenOrClose([&](QWidget *d) {
                    QVERIFY(type(d, {{current, TestDatabase::adminPassword()},
                                     {fresh, QStringLiteral("basketball")},
                                     {repeat, QStringLiteral("basketball")}}));
                    QVERIFY(click(d, QStringLiteral("Salvar")));
                    QVERIFY(d->isVisible());
                    // Just the two new-password fields are typed again. The second save therefore
                    // also depends on the dialog having kept the current password through the
                    // refusal.
                    QVERIFY(type(d, {{fresh, goodPassword}, {repeat, goodPassword}}));
                    QVERIFY(click(d, QStringLiteral("Salvar")));
                })
                .click(QStringLiteral("Entendi"))
                .click(QStringLiteral("Entendi"));
            form.retypeAndSubmit(QStringLiteral("admin"), TestDatabase::adminPassword());
            QVERIFY(answerer.waitUntilDone());
            VERIFY_NO_UNEXPECTED_BOX(answerer);
            QCOMPARE(answerer.boxes.size(), 2);
            QCOMPARE(answerer.boxes[0].title, QStringLiteral("Senha Fraca"));
            QCOMPARE(answerer.boxes[1].title, QStringLiteral("Sucesso"));
        }
        // Changing the password completes the login that was waiting for it; the operator does not
        // have to log in a second time.
        QVERIFY(accepted(dialog));
        QCOMPARE(dialog.userInfo.login, QStringLiteral("admin"));
        QCOMPARE(dialog.userInfo.profile, QStringLiteral("admin"));
        QVERIFY(!mustChangePassword(QStringLiteral("admin")));

        // The next login goes straight in with the new password; the initial one is refused.
        LoginDialog next;
        // No answerer is prepared, as this login is expected to open neither the password dialog
        // nor a box.
        LoginForm(next).submit(QStringLiteral("admin"), goodPassword);
        QVERIFY(accepted(next));
        LoginDialog old;
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("Entendi"));
        // The change must also end the initial password, or whoever set it could still get in.
        LoginForm(old).submit(QStringLiteral("admin"), TestDatabase::adminPassword());
        VERIFY_NO_UNEXPECTED_BOX(answerer);
        QCOMPARE(answerer.boxes.size(), 1);
        QCOMPARE(answerer.boxes[0].title, QStringLiteral("Acesso Negado"));

        // The trail: both logins of the forced change (marked so), the change, the direct login
        // and the refusal of the old password.
        QStringList actions;
        for (const AuditRow &r : AuditRows::all())
            actions << r.acao;
        // The cancelled attempt gave a "login" entry as well, since its password was right. The
        // weak password refused within the second attempt left none. Hence two logins come before
        // the one change.
        QCOMPARE(actions,
                 (QStringList{"login", "login", "senha_alterada", "login", "login_recusado"}));
        const QList<AuditRow> rows = AuditRows::all();
        // Rows 0 and 1 are the two logins that led to the forced change and carry its mark. Row 3
        // is the direct login, which has no such detail, so its value is null and not a mark set
        // to false.
        QCOMPARE(rows[0].after(), (QJsonObject{{"troca_de_senha_obrigatoria", true}}));
        QCOMPARE(rows[1].after(), (QJsonObject{{"troca_de_senha_obrigatoria", true}}));
        QVERIFY(rows[3].depois.isNull());
    }

    // Reads the list through the table's model. The profile appears as it is stored, while the
    // active flag is turned into "Sim" or "Não".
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
        // The reset leaves two accounts, and the exact rows below also fix their order.
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(rowTexts(table, 0), (QStringList{"Administrador", "admin", "admin", "Sim"}));
        QCOMPARE(rowTexts(table, 1), (QStringList{"Operador", "user", "comum", "Sim"}));
    }

    // The word selects the branch to run; "toggle" has no comparison of its own and takes the last
    // one.
    void operatorsDialogChangesAccounts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("create") << "create";
        QTest::newRow("edit") << "edit";
        QTest::newRow("set password") << "password";
        QTest::newRow("deactivate and reactivate") << "toggle";
    }

    // Each branch works through the dialog's own buttons and then looks at the table as well as
    // the accounts, so a change that was saved but not shown would fail. The dialog stays open
    // throughout and must refresh by itself.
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
                .thenOrClose([&](QWidget *form) {
                    QCOMPARE(form->windowTitle(), QStringLiteral("Novo Operador"));
                    QVERIFY(
                        type(form, {{QStringLiteral("Nome:"), QStringLiteral("Chefe da Portaria")},
                                    {QStringLiteral("Login:"), QStringLiteral("chefe")},
                                    {QStringLiteral("Senha inicial:"), goodPassword},
                                    {QStringLiteral("Repita a senha:"), goodPassword}}));
                    // Picks the item with this text, as a choice in the list would. It comes
                    // before the save because the profile is part of what is saved.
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
            // The new account must end up selected, ready for the next action. With no selection
            // value(0) is an invalid index whose row is -1, so the comparison fails instead of
            // reading past the list.
            QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), row);
            // The administrator knows this password, so its owner has to choose another.
            QVERIFY(mustChangePassword(QStringLiteral("chefe")));
        } else if (action == QLatin1String("edit")) {
            // The selected row tells the edit button which account is meant.
            table->selectRow(rowOf(table, QStringLiteral("user")));
            bool loginLocked = false;
            answerer
                .thenOrClose([&](QWidget *form) {
                    QCOMPARE(form->windowTitle(), QStringLiteral("Editar Operador"));
                    QLineEdit *login = edit(form, QStringLiteral("Login:"));
                    // The login is shown but cannot be edited. Both halves are needed: an empty
                    // disabled field would hide which account is open.
                    loginLocked = login->text() == QLatin1String("user") && !login->isEnabled();
                    // The password has its own dialog, so the edit form has no field for it.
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
            // Accounts start with the forced change pending. Clearing it first makes the last
            // check of this branch prove that setting a password turns it on again.
            TestDatabase::exec(QStringLiteral("UPDATE Usuarios SET trocar_senha = FALSE"));
            table->selectRow(rowOf(table, QStringLiteral("user")));
            // Starts as true, the value that fails, so the check cannot pass without the lambda
            // having looked.
            bool hasCurrent = true;
            answerer
                .thenOrClose([&](QWidget *d) {
                    QCOMPARE(d->windowTitle(), QStringLiteral("Definir Senha"));
                    hasCurrent = edit(d, current) != nullptr;
                    QVERIFY(type(d, {{fresh, goodPassword}, {repeat, goodPassword}}));
                    QVERIFY(click(d, QStringLiteral("Salvar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("🔑 Definir Senha")));
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(!hasCurrent);
            // value(0) yields an empty box when none was recorded, so the test fails with a
            // readable difference.
            QCOMPARE(answerer.boxes.value(0).text,
                     QStringLiteral("A nova senha de user foi definida."));
            QVERIFY(TestAccounts::passwordOpens(QStringLiteral("user"), goodPassword));
            QVERIFY(mustChangePassword(QStringLiteral("user")));
        } else {
            table->selectRow(rowOf(table, QStringLiteral("user")));
            // Two answers, one for the box after each of the two clicks below.
            answerer.click(QStringLiteral("Entendi")).click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("⛔ Desativar")));
            QCOMPARE(rowTexts(table, rowOf(table, QStringLiteral("user"))).value(3),
                     QStringLiteral("Não"));
            QVERIFY(!TestAccounts::account(QStringLiteral("user")).ativo);
            QVERIFY(!button(&dialog, QStringLiteral("⛔ Desativar")));
            // No row is selected again before this click. It works only if "user" is still
            // selected after the table has changed, and the button now offers the opposite action.
            QVERIFY(click(&dialog, QStringLiteral("✅ Reativar")));
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(rowTexts(table, rowOf(table, QStringLiteral("user"))).value(3),
                     QStringLiteral("Sim"));
            QVERIFY(TestAccounts::account(QStringLiteral("user")).ativo);
            QCOMPARE(answerer.boxes.value(0).text,
                     QStringLiteral("A conta de Operador foi desativada."));
            QCOMPARE(answerer.boxes.value(1).text,
                     QStringLiteral("A conta de Operador foi reativada."));
        }
        // Shared by the branches: a box that nobody scripted would point to an error that the
        // checks above might not notice.
        VERIFY_NO_UNEXPECTED_BOX(answerer);
    }

    // The reset leaves "admin" as the sole administrator, which the last row relies on. The quotes
    // around the login are part of the expected text.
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
        // The accounts are captured as one text, so the comparison at the end notices a change to
        // either account and not just to the one acted upon.
        const QString accountsBefore = TestAccounts::contents();
        ModalAnswerer answerer;
        bool formStayed = false;
        if (action == QLatin1String("create")) {
            answerer
                .thenOrClose([&](QWidget *form) {
                    QVERIFY(type(form, {{QStringLiteral("Nome:"), QStringLiteral("Outro Operador")},
                                        {QStringLiteral("Login:"), QStringLiteral("user")},
                                        {QStringLiteral("Senha inicial:"), goodPassword},
                                        {QStringLiteral("Repita a senha:"), goodPassword}}));
                    QVERIFY(click(form, QStringLiteral("Salvar")));
                    // The form must still be open and still hold the login that was refused, so
                    // the operator can correct it instead of typing everything again.
                    formStayed =
                        form->isVisible() &&
                        edit(form, QStringLiteral("Login:"))->text() == QLatin1String("user");
                    QVERIFY(click(form, QStringLiteral("Cancelar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("➕ Novo Operador")));
        } else if (action == QLatin1String("deactivate self")) {
            // Deactivating opens no form, so there is nothing that could stay. Setting this to
            // true lets the branch share the check below.
            formStayed = true;
            table->selectRow(rowOf(table, QStringLiteral("admin")));
            answerer.click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("⛔ Desativar")));
        } else {
            table->selectRow(rowOf(table, QStringLiteral("admin")));
            answerer
                .thenOrClose([&](QWidget *form) {
                    field<QComboBox>(form, QStringLiteral("Perfil:"))
                        ->setCurrentText(QStringLiteral("comum"));
                    QVERIFY(click(form, QStringLiteral("Salvar")));
                    // Read between the refusal and the cancel, the one moment at which it tells
                    // whether the refusal closed the form.
                    formStayed = form->isVisible();
                    QVERIFY(click(form, QStringLiteral("Cancelar")));
                })
                .click(QStringLiteral("Entendi"));
            QVERIFY(click(&dialog, QStringLiteral("✏️ Editar")));
        }
        QVERIFY(answerer.waitUntilDone());
        COMPARE_ONE_BOX(answerer, QStringLiteral("Operação Recusada"), text, QMessageBox::Warning);
        QVERIFY(formStayed);
        QCOMPARE(TestAccounts::contents(), accountsBefore);
        // A refused change leaves no trace in the trail either. The count can be compared with
        // zero because the reset empties it.
        QCOMPARE(AuditRows::count(), 0);
    }
};

// Creates a QApplication before running the tests, which widgets need.
QTEST_MAIN(TestAccountDialogs)
#include "tst_accountdialogs.moc"
