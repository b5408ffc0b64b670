/*
 * Maps stored action codes to their Portuguese captions through one hash, which serves both
 * caption() and all(). An action added to the header needs an entry here too, or it is shown by
 * its code and left out of all().
 */
#include "audit/AuditAction.h"

#include <QHash>

namespace AuditAction {

namespace {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Its keys are the codes as stored: changing one in the header leaves the rows already
// written under the old code without a caption.
const QHash<QString, QString> &captions()
{
    static const QHash<QString, QString> table{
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
        {settingsChanged, QStringLiteral("Configurações alteradas")},
        {retentionApplied, QStringLiteral("Retenção aplicada")},
        {subjectExported, QStringLiteral("Dados do titular exportados")},
        {subjectAnonymised, QStringLiteral("Titular anonimizado")},
        {unitsImported, QStringLiteral("Unidades importadas")},
        {unitCreated, QStringLiteral("Unidade criada")},
        {unitChanged, QStringLiteral("Unidade alterada")},
        {unitDeactivated, QStringLiteral("Unidade desativada")},
        {unitReactivated, QStringLiteral("Unidade reativada")},
        {residentCreated, QStringLiteral("Morador incluído")},
        {residentChanged, QStringLiteral("Morador alterado")},
        {authorisationCreated, QStringLiteral("Autorização registrada")},
        {authorisationRevoked, QStringLiteral("Autorização revogada")},
        {restrictionCreated, QStringLiteral("Restrição registrada")},
        {restrictionLifted, QStringLiteral("Restrição levantada")},
        {parcelReceived, QStringLiteral("Encomenda recebida")},
        {parcelsHandedOver, QStringLiteral("Encomendas entregues")},
        {parcelReturned, QStringLiteral("Encomenda devolvida")},
        {directChange, QStringLiteral("Alteração fora do programa")},
    };
    return table;
}

} // namespace

QString caption(const QString &action)
{
    // The action is its own default: "login" gives "Login", while a code not in the table, say
    // "xyz", comes back as "xyz".
    return captions().value(action, action);
}

QStringList all()
{
    // QHash keeps no order, and its order can change from one run to the next, so a caller that
    // shows the list must sort it.
    return captions().keys();
}

} // namespace AuditAction
