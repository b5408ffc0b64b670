#include "login/PasswordDialog.h"

#include "accounts/AccountStore.h"
#include "app/DialogStyle.h"
#include "app/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString rulesHint = QStringLiteral(
    "A nova senha precisa ter pelo menos 10 caracteres, ser diferente do login e da senha "
    "atual e não estar entre as senhas mais usadas.");

QLineEdit *passwordField()
{
    auto *edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(260);
    return edit;
}

} // namespace

PasswordDialog::PasswordDialog(QWidget *parent, Mode mode, const QString &login, Save save)
    : QDialog(parent)
    , mode(mode)
    , login(login)
    , save(std::move(save))
{
    setWindowTitle(mode == Mode::Reset ? QStringLiteral("Definir Senha")
                                       : QStringLiteral("Alterar Senha"));
    setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 25);
    layout->setSpacing(15);
    layout->addWidget(createHeader());
    layout->addLayout(createFields());
    layout->addWidget(createButtons());
}

PasswordDialog::~PasswordDialog() = default;

bool PasswordDialog::changeOwn(QWidget *parent, const QString &login, Mode mode)
{
    PasswordDialog dialog(parent, mode, login,
                          [login](const QString &current, const QString &password) {
                              return AccountStore::changeOwnPassword(login, current, password);
                          });
    return dialog.exec() == QDialog::Accepted;
}

// Title, why the dialog is open and the rules.
QWidget *PasswordDialog::createHeader()
{
    QString reason;
    if (mode == Mode::ForcedChange)
        reason = QStringLiteral("Sua senha foi definida por outra pessoa. Escolha uma nova "
                                "senha para continuar.\n");
    else if (mode == Mode::Reset)
        reason = QStringLiteral("O operador terá de trocá-la no próximo acesso.\n");
    return dialogHeader(mode == Mode::Reset ? QStringLiteral("🔑 Definir Senha de %1").arg(login)
                                            : QStringLiteral("🔑 Alterar Senha"),
                        reason + rulesHint);
}

QGridLayout *PasswordDialog::createFields()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(15);
    int row = 0;
    if (mode != Mode::Reset) {
        currentEdit = passwordField();
        grid->addWidget(new QLabel(QStringLiteral("Senha atual:")), row, 0);
        grid->addWidget(currentEdit, row++, 1);
    }
    newEdit = passwordField();
    grid->addWidget(new QLabel(QStringLiteral("Nova senha:")), row, 0);
    grid->addWidget(newEdit, row++, 1);
    repeatEdit = passwordField();
    grid->addWidget(new QLabel(QStringLiteral("Repita a nova senha:")), row, 0);
    grid->addWidget(repeatEdit, row, 1);
    return grid;
}

QWidget *PasswordDialog::createButtons()
{
    QPushButton *saveButton = nullptr;
    QWidget *buttons = cancelSaveButtons(this, &saveButton);
    connect(saveButton, &QPushButton::clicked, this, &PasswordDialog::submit);
    return buttons;
}

void PasswordDialog::submit()
{
    // A password is what was typed, blanks and all.
    const QString current = currentEdit ? currentEdit->text() : QString();
    const QString password = newEdit->text();
    if (password != repeatEdit->text()) {
        showMessage(this, QStringLiteral("Senhas Diferentes"),
                    QStringLiteral("A nova senha e a sua repetição não são iguais."),
                    QMessageBox::Warning);
        return;
    }
    const AccountResult result = save(current, password);
    if (!result.ok) {
        showMessage(this, result.title, result.message, result.icon);
        return;
    }
    showMessage(this, QStringLiteral("Sucesso"),
                mode == Mode::Reset ? QStringLiteral("A nova senha de %1 foi definida.").arg(login)
                                    : QStringLiteral("Senha alterada com sucesso!"),
                QMessageBox::Information);
    accept();
}
