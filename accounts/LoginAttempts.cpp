#include "accounts/LoginAttempts.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const waitingCheck =
    "SELECT COUNT(*) >= :max AND MAX(momento) > now() - make_interval(secs => :wait) "
    "FROM FalhasLogin WHERE login = :l AND momento > now() - make_interval(mins => :window)";

const char *const insertFailure = "INSERT INTO FalhasLogin (login) VALUES (:l)";

// Failures that no longer count are of no use; unknown logins would pile up otherwise.
const char *const dropExpired =
    "DELETE FROM FalhasLogin WHERE momento <= now() - make_interval(mins => :window)";

const char *const clearFailures = "DELETE FROM FalhasLogin WHERE login = :l";

QString reasonText(LoginAttempts::Refusal reason)
{
    switch (reason) {
    case LoginAttempts::Refusal::WrongCredentials:
        return QStringLiteral("credenciais_incorretas");
    case LoginAttempts::Refusal::InactiveAccount:
        return QStringLiteral("conta_inativa");
    case LoginAttempts::Refusal::Throttled:
        return QStringLiteral("muitas_tentativas");
    case LoginAttempts::Refusal::WrongCurrentPassword:
        return QStringLiteral("senha_atual_incorreta");
    }
    return {};
}

} // namespace

namespace LoginAttempts {

bool mustWait(const QString &login)
{
    QSqlQuery query;
    query.prepare(QString::fromLatin1(waitingCheck));
    query.bindValue(QStringLiteral(":max"), maxFailures);
    query.bindValue(QStringLiteral(":wait"), waitSeconds);
    query.bindValue(QStringLiteral(":l"), login);
    query.bindValue(QStringLiteral(":window"), windowMinutes);
    return query.exec() && query.next() && query.value(0).toBool();
}

void refused(const QString &login, Refusal reason)
{
    AuditedTransaction tx;
    if (reason != Refusal::Throttled) {
        QSqlQuery expired(tx.database());
        expired.prepare(QString::fromLatin1(dropExpired));
        expired.bindValue(QStringLiteral(":window"), windowMinutes);
        tx.run(expired);
        QSqlQuery failure(tx.database());
        failure.prepare(QString::fromLatin1(insertFailure));
        failure.bindValue(QStringLiteral(":l"), login);
        tx.run(failure);
    }
    const QString action = reason == Refusal::WrongCurrentPassword
                               ? AuditAction::passwordChangeRefused
                               : AuditAction::loginRefused;
    tx.append({login, action, {}, {}, {{QStringLiteral("motivo"), reasonText(reason)}}});
    tx.commit();
}

bool succeeded(const QString &login, bool mustChangePassword, QString *errorText)
{
    AuditedTransaction tx;
    QSqlQuery clear(tx.database());
    clear.prepare(QString::fromLatin1(clearFailures));
    clear.bindValue(QStringLiteral(":l"), login);
    tx.run(clear);
    QJsonObject details;
    if (mustChangePassword)
        details.insert(QStringLiteral("troca_de_senha_obrigatoria"), true);
    tx.append({login, AuditAction::login, {}, {}, details});
    if (tx.commit())
        return true;
    if (errorText)
        *errorText = tx.errorText();
    return false;
}

} // namespace LoginAttempts
