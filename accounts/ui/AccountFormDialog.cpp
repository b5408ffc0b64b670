#include "accounts/ui/AccountFormDialog.h"

#include "app/DialogStyle.h"
#include "app/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordField()
{
    auto *edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

AccountFormDialog::AccountFormDialog(QWidget *parent, Save save, const Account *existing)
    : QDialog(parent)
    , save(std::move(save))
    , creating(existing == nullptr)
{
    if (existing)
        account = *existing;
    setWindowTitle(creating ? QStringLiteral("Novo Operador") : QStringLiteral("Editar Operador"));
    setStyleSheet(dialogStyleSheet());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 25);
    layout->setSpacing(15);
    auto *title = new QLabel(creating ? QStringLiteral("➕ Novo Operador")
                                      : QStringLiteral("✏️ Editar Operador"));
    title->setObjectName(QStringLiteral("DialogTitle"));
    layout->addWidget(title);
    if (creating) {
        auto *hint = new QLabel(QStringLiteral(
            "No primeiro acesso o operador terá de trocar a senha inicial. A senha precisa ter "
            "pelo menos 10 caracteres, ser diferente do login e não estar entre as mais usadas."));
        hint->setObjectName(QStringLiteral("DialogHint"));
        hint->setWordWrap(true);
        layout->addWidget(hint);
    }
    layout->addLayout(createFields());
    layout->addWidget(createButtons());
}

AccountFormDialog::~AccountFormDialog() = default;

QGridLayout *AccountFormDialog::createFields()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(15);
    nameEdit = new QLineEdit(account.nome);
    nameEdit->setMaxLength(100);
    nameEdit->setMinimumWidth(280);
    loginEdit = new QLineEdit(account.login);
    loginEdit->setMaxLength(50);
    loginEdit->setReadOnly(!creating);
    loginEdit->setEnabled(creating);
    profileBox = new QComboBox;
    profileBox->addItems({QStringLiteral("comum"), QStringLiteral("admin")});
    if (!creating)
        profileBox->setCurrentText(account.perfil);

    int row = 0;
    const auto addRow = [&](const QString &caption, QWidget *field) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(field, row++, 1);
    };
    addRow(QStringLiteral("Nome:"), nameEdit);
    addRow(QStringLiteral("Login:"), loginEdit);
    addRow(QStringLiteral("Perfil:"), profileBox);
    if (creating) {
        passwordEdit = passwordField();
        repeatEdit = passwordField();
        addRow(QStringLiteral("Senha inicial:"), passwordEdit);
        addRow(QStringLiteral("Repita a senha:"), repeatEdit);
    }
    return grid;
}

QWidget *AccountFormDialog::createButtons()
{
    QPushButton *saveButton = nullptr;
    QWidget *buttons = cancelSaveButtons(this, &saveButton);
    connect(saveButton, &QPushButton::clicked, this, &AccountFormDialog::submit);
    return buttons;
}

void AccountFormDialog::submit()
{
    Account typed = account;
    typed.nome = nameEdit->text().trimmed();
    typed.login = creating ? loginEdit->text().trimmed() : account.login;
    typed.perfil = profileBox->currentText();
    QString password;
    if (creating) {
        // A password is what was typed, blanks and all.
        password = passwordEdit->text();
        if (password != repeatEdit->text()) {
            showMessage(this, QStringLiteral("Senhas Diferentes"),
                        QStringLiteral("A senha inicial e a sua repetição não são iguais."),
                        QMessageBox::Warning);
            return;
        }
    }
    const AccountResult result = save(typed, password);
    if (!result.ok) {
        showMessage(this, result.title, result.message, result.icon);
        return;
    }
    showMessage(this, QStringLiteral("Sucesso"),
                creating ? QStringLiteral("A conta de %1 foi criada.").arg(typed.nome)
                         : QStringLiteral("A conta de %1 foi atualizada.").arg(typed.nome),
                QMessageBox::Information);
    accept();
}
