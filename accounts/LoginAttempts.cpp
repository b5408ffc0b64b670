#include "accounts/LoginAttempts.h"

#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"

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

// One attempt of a login at a time, on every desk, until its transaction ends.
const char *const lockLogin =
    "SELECT pg_advisory_xact_lock(hashtextextended(:l, 7305961442350817348))";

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

using namespace LoginAttempts;

void bindWaitingCheck(QSqlQuery &query, const QString &login)
{
    query.bindValue(QStringLiteral(":max"), maxFailures);
    query.bindValue(QStringLiteral(":wait"), waitSeconds);
    query.bindValue(QStringLiteral(":l"), login);
    query.bindValue(QStringLiteral(":window"), windowMinutes);
}

// Counts one failure of the login, dropping those that no longer count.
bool countFailure(AuditedTransaction &tx, const QString &login)
{
    QSqlQuery expired(tx.database());
    tx.prepare(expired, dropExpired);
    expired.bindValue(QStringLiteral(":window"), windowMinutes);
    QSqlQuery failure(tx.database());
    tx.prepare(failure, insertFailure);
    failure.bindValue(QStringLiteral(":l"), login);
    return tx.run(expired) && tx.run(failure);
}

AuditEvent refusalEvent(const QString &login, LoginAttempts::Refusal reason)
{
    const QString action = reason == LoginAttempts::Refusal::WrongCurrentPassword
                               ? AuditAction::passwordChangeRefused
                               : AuditAction::loginRefused;
    return {login, action, {}, {}, {{QStringLiteral("motivo"), reasonText(reason)}}};
}

} // namespace

namespace LoginAttempts {

bool mustWait(const QString &login)
{
    SqlStatement check(waitingCheck,
                       [&login](QSqlQuery &query) { bindWaitingCheck(query, login); });
    return check.exec() && check.query().next() && check.query().value(0).toBool();
}

Claim claim(const QString &login, QSqlDatabase db, QString *errorText)
{
    AuditedTransaction tx(db);
    QSqlQuery lock(tx.database());
    tx.prepare(lock, lockLogin);
    lock.bindValue(QStringLiteral(":l"), login);
    QSqlQuery waiting(tx.database());
    tx.prepare(waiting, waitingCheck);
    bindWaitingCheck(waiting, login);
    if (!tx.run(lock) || !tx.run(waiting)) {
        if (errorText)
            *errorText = tx.errorText();
        return Claim::Failed;
    }
    if (waiting.next() && waiting.value(0).toBool()) {
        tx.append(refusalEvent(login, Refusal::Throttled));
        tx.commit();
        return Claim::Wait;
    }
    if (!countFailure(tx, login) || !tx.commit()) {
        if (errorText)
            *errorText = tx.errorText();
        return Claim::Failed;
    }
    return Claim::Check;
}

Claim claim(const QString &login, QString *errorText)
{
    return claim(login, QSqlDatabase::database(), errorText);
}

void refused(const QString &login, Refusal reason, bool counted)
{
    AuditedTransaction tx;
    if (reason != Refusal::Throttled && !counted)
        countFailure(tx, login);
    tx.append(refusalEvent(login, reason));
    tx.commit();
}

bool succeeded(const QString &login, bool mustChangePassword, QString *errorText)
{
    AuditedTransaction tx;
    QSqlQuery clear(tx.database());
    tx.prepare(clear, clearFailures);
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
