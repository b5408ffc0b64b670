#include "accounts/LoginCheck.h"

#include "accounts/LoginAttempts.h"
#include "accounts/PasswordHash.h"
#include "accounts/RoleSession.h"
#include "audit/Audit.h"
#include "audit/AuditLog.h"
#include "database/Connection.h"
#include "database/PasswordVerifier.h"
#include "database/SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const accountByLogin =
    "SELECT nome, perfil, trocar_senha FROM Usuarios WHERE login = :l";

// A desk on a superuser's login (the set-up's own, a test's) stays on it; any other one works as
// the operator's role once the server accepted its password.
const char *const deskIsSuperuser = "SELECT rolsuper FROM pg_roles WHERE rolname = session_user";

const char *const movePassword = "SELECT zandrel_migrar_senha(:l, :prova, :verificador, :estacao)";

LoginCheck::Result refusal(const QString &title, const QString &message, Notice notice)
{
    LoginCheck::Result result;
    result.title = title;
    result.message = message;
    result.notice = notice;
    return result;
}

LoginCheck::Result unreachable(const QString &reason)
{
    return refusal(QStringLiteral("Erro de Conexão"),
                   QStringLiteral("Não foi possível consultar o banco de dados:\n") + reason,
                   Notice::Critical);
}

// Moves an earlier version's password to the account's role when the typed one proves it.
// Returns the password that matched, or the typed one.
QString moveLegacyPassword(const QString &login, const QString &password,
                           const LoginAttempts::Ticket &ticket)
{
    for (const QString &candidate : RoleSession::candidates(password)) {
        const QString proof =
            ticket.legacy->isEmpty() ? candidate : PasswordHash::rehash(candidate, *ticket.legacy);
        const QString verifier =
            PasswordVerifier::scram(QSqlDatabase::database(), ticket.role, candidate);
        if (proof.isEmpty() || verifier.isEmpty())
            continue;
        SqlStatement move(movePassword, [&](QSqlQuery &query) {
            query.bindValue(QStringLiteral(":l"), login);
            query.bindValue(QStringLiteral(":prova"), proof);
            query.bindValue(QStringLiteral(":verificador"), verifier);
            query.bindValue(QStringLiteral(":estacao"), Audit::deskName());
        });
        if (move.exec() && move.query().next() && move.query().value(0).toBool())
            return candidate;
    }
    return password;
}

// What the login reads of its account, in the role's own session.
struct Account {
    bool read = false;
    QString name;
    QString profile;
    bool mustChange = false;
};

} // namespace

namespace LoginCheck {

Result verify(const QString &login, const QString &password)
{
    SqlStatement superuser(deskIsSuperuser, [](QSqlQuery &) {});
    if (!superuser.exec() || !superuser.query().next())
        return unreachable(superuser.errorText());
    const bool staysOnDeskLogin = superuser.query().value(0).toBool();

    // After too many recent failures the password is not even checked; the attempt counts before
    // it is checked, so that attempts made at once cannot all be checked.
    QString claimError;
    LoginAttempts::Ticket ticket;
    switch (LoginAttempts::claim(login, &claimError, &ticket)) {
    case LoginAttempts::Claim::Wait:
        return refusal(LoginAttempts::waitTitle, LoginAttempts::waitText, Notice::Warning);
    case LoginAttempts::Claim::Failed:
        return unreachable(claimError);
    case LoginAttempts::Claim::Check:
        break;
    }

    const QString typed = ticket.legacy ? moveLegacyPassword(login, password, ticket) : password;
    // The server checks the password: a session of the account's role opens with it or not.
    Account account;
    RoleSession::Opened session = RoleSession::open(ticket.role, typed, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(QString::fromLatin1(accountByLogin));
        query.bindValue(QStringLiteral(":l"), login);
        if (query.exec() && query.next())
            account = {true, query.value(0).toString(), query.value(1).toString(),
                       query.value(2).toBool()};
    });
    // A role that opens without its account's row is no login of the program's.
    if (session.proof == RoleSession::Proof::Accepted && !account.read)
        session.proof = RoleSession::Proof::Refused;
    switch (session.proof) {
    case RoleSession::Proof::Accepted:
        break;
    case RoleSession::Proof::Failed:
        return unreachable(session.error);
    case RoleSession::Proof::Refused:
    case RoleSession::Proof::Inactive:
        // A deactivated account is refused exactly like a wrong password.
        LoginAttempts::refused(login, session.proof == RoleSession::Proof::Refused
                                          ? LoginAttempts::Refusal::WrongCredentials
                                          : LoginAttempts::Refusal::InactiveAccount);
        return refusal(QStringLiteral("Acesso Negado"),
                       QStringLiteral("Usuário ou senha incorretos!"), Notice::Critical);
    }

    if (!staysOnDeskLogin) {
        QString error;
        if (!Connection::open(session.settings, &error))
            return unreachable(error);
    }
    // No session without its trace.
    QString auditError;
    if (!LoginAttempts::succeeded(login, account.mustChange, &auditError))
        return refusal(QStringLiteral("Erro de Conexão"),
                       QStringLiteral("Falha ao registrar o acesso no PostgreSQL:\n") + auditError,
                       Notice::Critical);
    // The desk remembers how far the trail reached, its own login included.
    AuditLog::advanceAnchor();
    Result result;
    result.ok = true;
    result.name = account.name;
    result.profile = account.profile;
    result.mustChange = account.mustChange;
    return result;
}

} // namespace LoginCheck
