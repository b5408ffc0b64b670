#include "accounts/LoginCheck.h"

#include "accounts/AccountSeed.h"
#include "accounts/LoginAttempts.h"
#include "accounts/PasswordHash.h"
#include "audit/AuditLog.h"
#include "database/SqlStatement.h"

#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace {

const char *const accountByLogin =
    "SELECT nome, perfil, senha, ativo, trocar_senha FROM Usuarios WHERE login = :l";

LoginCheck::Result refusal(const QString &title, const QString &message, Notice notice)
{
    LoginCheck::Result result;
    result.title = title;
    result.message = message;
    result.notice = notice;
    return result;
}

} // namespace

namespace LoginCheck {

Result verify(const QString &login, const QString &password)
{
    // After too many recent failures the password is not even checked; the attempt counts before
    // it is checked, so that attempts made at once cannot all be checked.
    QString claimError;
    switch (LoginAttempts::claim(login, &claimError)) {
    case LoginAttempts::Claim::Wait:
        return refusal(LoginAttempts::waitTitle, LoginAttempts::waitText, Notice::Warning);
    case LoginAttempts::Claim::Failed:
        return refusal(QStringLiteral("Erro de Conexão"),
                       QStringLiteral("Não foi possível consultar o banco de dados:\n") +
                           claimError,
                       Notice::Critical);
    case LoginAttempts::Claim::Check:
        break;
    }

    SqlStatement select(accountByLogin,
                        [&](QSqlQuery &bound) { bound.bindValue(QStringLiteral(":l"), login); });
    QSqlQuery &query = select.query();
    // A database that cannot answer is not a wrong password.
    if (!select.exec())
        return refusal(QStringLiteral("Erro de Conexão"),
                       QStringLiteral("Não foi possível consultar o banco de dados:\n") +
                           select.errorText(),
                       Notice::Critical);
    // A NULL password never matched in the database either.
    std::optional<QString> stored;
    if (query.next() && !query.value(2).isNull())
        stored = query.value(2).toString();
    // Passwords set before they were kept as typed had their outer blanks cut.
    QString verified = password;
    PasswordHash::Match match = PasswordHash::verifyLogin(password, stored);
    if (match == PasswordHash::Match::Refused && password.trimmed() != password) {
        verified = password.trimmed();
        match = PasswordHash::verifyLogin(verified, stored);
    }
    // A deactivated account is refused exactly like a wrong password.
    const bool active = match != PasswordHash::Match::Refused && query.value(3).toBool();
    if (!active) {
        LoginAttempts::refused(login,
                               match == PasswordHash::Match::Refused
                                   ? LoginAttempts::Refusal::WrongCredentials
                                   : LoginAttempts::Refusal::InactiveAccount,
                               true);
        return refusal(QStringLiteral("Acesso Negado"),
                       QStringLiteral("Usuário ou senha incorretos!"), Notice::Critical);
    }
    if (match == PasswordHash::Match::PlainText)
        Accounts::upgradePassword(login, verified);

    // No session without its trace.
    const bool mustChange = query.value(4).toBool();
    QString auditError;
    if (!LoginAttempts::succeeded(login, mustChange, &auditError))
        return refusal(QStringLiteral("Erro de Conexão"),
                       QStringLiteral("Falha ao registrar o acesso no PostgreSQL:\n") + auditError,
                       Notice::Critical);
    // The desk remembers how far the trail reached, its own login included.
    AuditLog::advanceAnchor();
    Result result;
    result.ok = true;
    result.name = query.value(0).toString();
    result.profile = query.value(1).toString();
    result.mustChange = mustChange;
    return result;
}

} // namespace LoginCheck
