/*
 * Lists the operator accounts in a table and lets the signed-in operator create, edit, reset the
 * password of, or switch on and off the selected one. Each action takes the selected row's
 * account, hands the change to AccountStore under the operator's own login, and on success calls
 * reload, which reads the list again and puts the selection back by login. The creating, editing
 * and password actions pass their store call as a callback to a form, while toggling calls the
 * store directly. Button states follow the table's selection through updateButtons.
 */
#include "accounts/ui/OperatorsDialog.h"

#include "accounts/AccountStore.h"
#include "accounts/ui/AccountFormDialog.h"
#include "accounts/ui/AccountTableModel.h"
#include "login/PasswordDialog.h"
#include "app/DialogStyle.h"
#include "app/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Order matters here: createConnections uses the table's selection model and the buttons, so the
// table and buttons must exist first. The reload comes last because it fills the model, selects a
// row and sets the button states.
OperatorsDialog::OperatorsDialog(const UserInfo &user, QWidget *parent)
    : QDialog(parent)
    , user(user)
{
    setWindowTitle(QStringLiteral("Operadores"));
    setStyleSheet(dialogStyleSheet());
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 25);
    layout->setSpacing(15);
    layout->addWidget(createHeader());
    layout->addWidget(createTable(), 1);
    layout->addWidget(createButtons());
    createConnections();
    reload();
}

OperatorsDialog::~OperatorsDialog() = default;

QWidget *OperatorsDialog::createHeader()
{
    return dialogHeader(QStringLiteral("👥 Operadores"),
                        QStringLiteral("As contas de acesso ao sistema. Cada operador entra com "
                                       "o seu próprio login."),
                        false);
}

// The model is a child of the dialog, since the view does not take ownership of it; the table
// itself gets its parent when the layout adds it. Single selection is what lets selectedAccount
// look at the first selected row alone.
QTableView *OperatorsDialog::createTable()
{
    model = new AccountTableModel(this);
    table = dialogTable(model);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

QWidget *OperatorsDialog::createButtons()
{
    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    newButton = new QPushButton(QStringLiteral("➕ Novo Operador"));
    editButton = new QPushButton(QStringLiteral("✏️ Editar"));
    editButton->setObjectName(QStringLiteral("BtnEdit"));
    passwordButton = new QPushButton(QStringLiteral("🔑 Definir Senha"));
    passwordButton->setObjectName(QStringLiteral("BtnNeutral"));
    activeButton = new QPushButton(QStringLiteral("⛔ Desativar"));
    closeButton = new QPushButton(QStringLiteral("Fechar"));
    closeButton->setObjectName(QStringLiteral("BtnCancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press one
    // of them; turning that off leaves them to an explicit click or key press on the button.
    for (QPushButton *button : {newButton, editButton, passwordButton, activeButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setAutoDefault(false);
    layout->addWidget(closeButton);
    return buttons;
}

void OperatorsDialog::createConnections()
{
    connect(newButton, &QPushButton::clicked, this, &OperatorsDialog::createAccount);
    connect(editButton, &QPushButton::clicked, this, &OperatorsDialog::editAccount);
    connect(passwordButton, &QPushButton::clicked, this, &OperatorsDialog::setPassword);
    connect(activeButton, &QPushButton::clicked, this, &OperatorsDialog::toggleActive);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(table, &QTableView::doubleClicked, this, &OperatorsDialog::editAccount);
    // The selection model belongs to the model now set on the table. Setting another model later
    // would replace it and silently drop this connection.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OperatorsDialog::updateButtons);
}

// Replaces the model's rows with a fresh reading and restores the selection. A failed reading is
// reported first, and whatever list came back is still shown.
void OperatorsDialog::reload(const QString &selectLogin)
{
    bool ok = false;
    QString error;
    const QList<Account> accounts = AccountStore::list(&ok, &error);
    if (!ok)
        showMessage(this, QStringLiteral("Erro ao Carregar"),
                    QStringLiteral("Falha ao ler as contas no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
    model->setAccounts(accounts);
    // A negative row, for a login not in the list, becomes 0, so the first account is selected;
    // row 4 stays 4.
    const int row = qMax(0, model->rowOf(selectLogin));
    if (model->rowCount() > 0)
        table->selectRow(row);
    // Called directly because an empty list selects nothing, and the buttons must still be brought
    // up to date.
    updateButtons();
}

// Without a selected row this gives a default Account; the callers take an id above 0 as the sign
// of a real one.
Account OperatorsDialog::selectedAccount() const
{
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? Account() : model->account(rows.first().row());
}

void OperatorsDialog::updateButtons()
{
    const Account account = selectedAccount();
    const bool selected = account.id > 0;
    editButton->setEnabled(selected);
    passwordButton->setEnabled(selected);
    activeButton->setEnabled(selected);
    // With nothing selected the button keeps its deactivating look but is disabled. An active
    // account gives the red BtnDanger; an inactive one clears the name, so the sheet's plain green
    // button applies.
    activeButton->setText(!selected || account.ativo ? QStringLiteral("⛔ Desativar")
                                                     : QStringLiteral("✅ Reativar"));
    activeButton->setObjectName(!selected || account.ativo ? QStringLiteral("BtnDanger")
                                                           : QString());
    // The sheet selects by object name: apply it anew after the name changed.
    setStyleSheet(styleSheet());
}

// The callback notes the login typed at each attempt, so after acceptance reload can select the
// new account. It captures the local by reference, which holds because the form is run and
// destroyed within this method.
void OperatorsDialog::createAccount()
{
    const QString actor = user.login;
    QString login;
    AccountFormDialog form(this, [actor, &login](const Account &account, const QString &password) {
        login = account.login;
        return AccountStore::create(actor, account, password);
    });
    if (form.exec() == QDialog::Accepted)
        reload(login);
}

// Reached from the button and from a double click on a row. Only nome and perfil are taken from
// the form; the id comes from the selection, and the password argument is ignored. The login is
// not part of the update, so the old one still finds the row.
void OperatorsDialog::editAccount()
{
    const Account account = selectedAccount();
    if (account.id <= 0)
        return;
    const QString actor = user.login;
    AccountFormDialog form(
        this,
        [actor, id = account.id](const Account &typed, const QString &) {
            return AccountStore::update(actor, id, typed.nome, typed.perfil);
        },
        &account);
    if (form.exec() == QDialog::Accepted)
        reload(account.login);
}

// Resets the password by account id; the callback's first argument is unused in this mode.
void OperatorsDialog::setPassword()
{
    const Account account = selectedAccount();
    if (account.id <= 0)
        return;
    const QString actor = user.login;
    PasswordDialog dialog(this, PasswordDialog::Mode::Reset, account.login,
                          [actor, id = account.id](const QString &, const QString &password) {
                              return AccountStore::setPassword(actor, id, password);
                          });
    if (dialog.exec() == QDialog::Accepted)
        reload(account.login);
}

void OperatorsDialog::toggleActive()
{
    const Account account = selectedAccount();
    if (account.id <= 0)
        return;
    // Asks for the opposite of the state last listed: ativo true sends false. The local copy keeps
    // the old state, so the message below reads true as "desativada".
    const AccountResult result = AccountStore::setActive(user.login, account.id, !account.ativo);
    if (!result.ok) {
        showMessage(this, result.title, result.message, result.icon);
        return;
    }
    showMessage(this, QStringLiteral("Sucesso"),
                account.ativo ? QStringLiteral("A conta de %1 foi desativada.").arg(account.nome)
                              : QStringLiteral("A conta de %1 foi reativada.").arg(account.nome),
                QMessageBox::Information);
    reload(account.login);
}
