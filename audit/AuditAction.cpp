#include "audit/AuditAction.h"

#include <QHash>

namespace AuditAction {

QString caption(const QString &action)
{
    static const QHash<QString, QString> captions{
        {login, QStringLiteral("Login")},
        {loginRefused, QStringLiteral("Login recusado")},
        {passwordChanged, QStringLiteral("Senha alterada")},
        {passwordChangeRefused, QStringLiteral("Troca de senha recusada")},
        {passwordReset, QStringLiteral("Senha redefinida")},
        {accountCreated, QStringLiteral("Conta criada")},
        {accountChanged, QStringLiteral("Conta alterada")},
        {accountDeactivated, QStringLiteral("Conta desativada")},
        {accountReactivated, QStringLiteral("Conta reativada")},
        {recordInserted, QStringLiteral("Cadastro inserido")},
        {recordUpdated, QStringLiteral("Cadastro alterado")},
        {recordDeleted, QStringLiteral("Cadastro excluído")},
        {departure, QStringLiteral("Saída registrada")},
        {exported, QStringLiteral("Exportação")},
    };
    return captions.value(action, action);
}

} // namespace AuditAction
