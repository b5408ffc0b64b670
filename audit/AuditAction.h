#pragma once

#include <QString>
#include <QStringList>

// The actions of the audit trail as stored in Auditoria.acao, and their captions in the audit
// dialog.
namespace AuditAction {

inline const QString login = QStringLiteral("login");
inline const QString loginRefused = QStringLiteral("login_recusado");
inline const QString passwordChanged = QStringLiteral("senha_alterada");
inline const QString passwordChangeRefused = QStringLiteral("troca_de_senha_recusada");
inline const QString passwordReset = QStringLiteral("senha_redefinida");
inline const QString accountCreated = QStringLiteral("conta_criada");
inline const QString accountChanged = QStringLiteral("conta_alterada");
inline const QString accountDeactivated = QStringLiteral("conta_desativada");
inline const QString accountReactivated = QStringLiteral("conta_reativada");

// Visitor records, for the writers of ControleAcesso (see RecordAudit).
inline const QString recordInserted = QStringLiteral("registro_inserido");
inline const QString recordUpdated = QStringLiteral("registro_alterado");
inline const QString recordDeleted = QStringLiteral("registro_excluido");
inline const QString departure = QStringLiteral("saida_registrada");
inline const QString exported = QStringLiteral("exportacao");

// Data protection (privacy/, retention/): never the personal data itself, only counts and ids.
inline const QString settingsChanged = QStringLiteral("configuracoes_alteradas");
inline const QString retentionApplied = QStringLiteral("retencao_aplicada");
inline const QString subjectExported = QStringLiteral("titular_exportado");
inline const QString subjectAnonymised = QStringLiteral("titular_anonimizado");

// The condominium's units and residents (units/): counts only.
inline const QString unitsImported = QStringLiteral("unidades_importadas");
inline const QString unitCreated = QStringLiteral("unidade_criada");
inline const QString unitChanged = QStringLiteral("unidade_alterada");
inline const QString unitDeactivated = QStringLiteral("unidade_desativada");
inline const QString unitReactivated = QStringLiteral("unidade_reativada");
inline const QString residentCreated = QStringLiteral("morador_criado");
inline const QString residentChanged = QStringLiteral("morador_alterado");
// The visitors residents expect (expected/).
inline const QString authorisationCreated = QStringLiteral("autorizacao_criada");
inline const QString authorisationRevoked = QStringLiteral("autorizacao_revogada");
// Who may not come in (restrictions/).
inline const QString restrictionCreated = QStringLiteral("restricao_criada");
inline const QString restrictionLifted = QStringLiteral("restricao_levantada");
// Parcels received at the gatehouse (deliveries/).
inline const QString parcelReceived = QStringLiteral("encomenda_recebida");
inline const QString parcelsHandedOver = QStringLiteral("encomendas_entregues");
inline const QString parcelReturned = QStringLiteral("encomenda_devolvida");

// Written by the server itself for a change of ControleAcesso or Usuarios made in a transaction
// that wrote no event of its own: by psql, say, with a desk's credentials.
inline const QString directChange = QStringLiteral("alteracao_direta");

// The caption shown for a stored action; an unknown one is shown as stored.
QString caption(const QString &action);
// Every action above.
QStringList all();

} // namespace AuditAction
