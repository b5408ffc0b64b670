#include "accounts/ui/AccountButtons.h"

#include "accounts/AccountStore.h"
#include "accounts/ui/OperatorsDialog.h"
#include "login/PasswordDialog.h"
#include "app/MessageBox.h"
#include "app/SidebarButton.h"
#include "audit/ui/AuditDialog.h"

#include <QGridLayout>
#include <QPushButton>

AccountButtons::AccountButtons(const UserInfo &user, QWidget *parent)
    : QWidget(parent)
    , user(user)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    int row = 0;
    // The same exact comparison that decides the records' actions column.
    if (user.profile == QLatin1String("admin")) {
        QPushButton *operators =
            sidebarButton(QStringLiteral("👥 Operadores"), QStringLiteral("BtnOperators"));
        QPushButton *audit =
            sidebarButton(QStringLiteral("📜 Auditoria"), QStringLiteral("BtnAudit"));
        grid->addWidget(operators, row, 0);
        grid->addWidget(audit, row++, 1);
        connect(operators, &QPushButton::clicked, this, &AccountButtons::openOperators);
        connect(audit, &QPushButton::clicked, this, &AccountButtons::openAudit);
    }
    QPushButton *password =
        sidebarButton(QStringLiteral("🔑 Alterar Senha"), QStringLiteral("BtnChangePassword"));
    grid->addWidget(password, row, 0, 1, 2);
    connect(password, &QPushButton::clicked, this, &AccountButtons::changePassword);
}

AccountButtons::~AccountButtons() = default;

void AccountButtons::changePassword()
{
    PasswordDialog::changeOwn(window(), user.login, PasswordDialog::Mode::Change);
}

void AccountButtons::openOperators()
{
    OperatorsDialog dialog(user, window());
    dialog.exec();
}

void AccountButtons::openAudit()
{
    // The trail holds personal data: only for whoever is an administrator right now.
    QString error;
    if (!AccountStore::isActiveAdmin(user.login, &error)) {
        showMessage(window(), QStringLiteral("Acesso Negado"),
                    error.isEmpty()
                        ? QStringLiteral("Apenas administradores ativos podem consultar a "
                                         "auditoria.")
                        : QStringLiteral("Falha ao consultar a conta no PostgreSQL:\n") + error,
                    QMessageBox::Critical);
        return;
    }
    AuditDialog dialog(window());
    dialog.exec();
}
