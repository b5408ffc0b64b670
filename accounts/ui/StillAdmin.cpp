/*
 * Asks the account store whether a login is an active administrator and shows a refusal otherwise.
 */
#include "accounts/ui/StillAdmin.h"

#include "accounts/AccountStore.h"
#include "app/MessageBox.h"

bool confirmStillAdmin(QWidget *window, const QString &login)
{
    QString error;
    if (AccountStore::isActiveAdmin(login, &error))
        return true;
    // An empty error means the server answered no; a failed query is refused too.
    showMessage(window, QStringLiteral("Acesso Negado"),
                error.isEmpty()
                    ? QStringLiteral("Apenas administradores ativos podem fazer isso.")
                    : QStringLiteral("Falha ao consultar a conta no PostgreSQL:\n") + error,
                QMessageBox::Critical);
    return false;
}
