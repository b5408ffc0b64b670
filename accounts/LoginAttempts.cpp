/*
 * Runs the server's login throttle functions and turns their rows into C++ results. claim(),
 * succeeded() and the refusals that the server records go through call(), which gives one SELECT a
 * transaction of its own; mustWait() is a plain read, and a Throttled refusal only appends an
 * audit event. An attempt begins with claim() and ends in refused() or succeeded(). Nothing is
 * kept here between these calls: the login text is what ties them together.
 */
#include "accounts/LoginAttempts.h"

#include "audit/Audit.h"
#include "audit/AuditAction.h"
#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The throttle is the server's (AccountRoles): the desk's own login may ask and count, never clear.
const char *const waitingCheck = "SELECT zandrel_login_espera(:l)";
// claim() reads these columns by position (0, 1, 2), so their order must match its reader.
const char *const attempt =
    "SELECT espera, papel, legado FROM zandrel_login_tentativa(:l, :estacao)";
const char *const refusal = "SELECT zandrel_login_recusado(:l, :estacao, :motivo)";
const char *const wrongCurrent = "SELECT zandrel_senha_atual_recusada(:l, :estacao)";
// The details are bound as text, hence the cast to jsonb.
const char *const success = "SELECT zandrel_login_sucesso(:l, :estacao, CAST(:depois AS jsonb))";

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
    // Reached only by a value outside the enum. With no default case, the compiler can warn when a
    // new Refusal is not handled above.
    return {};
}

// One call of the server's functions in a transaction of its own, guarded as every statement.
bool call(QSqlDatabase db, const char *sql, const std::function<void(QSqlQuery &)> &bind,
          QString *errorText, const std::function<void(QSqlQuery &)> &read = {})
{
    AuditedTransaction tx(db);
    QSqlQuery query(tx.database());
    // The statement must be prepared before bind runs, since the named values attach to its
    // placeholders.
    tx.prepare(query, sql);
    bind(query);
    if (tx.run(query)) {
        // The rows are read before the commit, while the result is still open. What read stores is
        // therefore set even if the commit then fails, so callers must test the returned bool
        // first.
        if (read)
            read(query);
        if (tx.commit())
            return true;
    }
    if (errorText)
        *errorText = tx.errorText();
    return false;
}

} // namespace

namespace LoginAttempts {

bool mustWait(const QString &login)
{
    // A failed query, an empty result and a NULL all give false.
    SqlStatement check(
        waitingCheck, [&login](QSqlQuery &query) { query.bindValue(QStringLiteral(":l"), login); });
    return check.exec() && check.query().next() && check.query().value(0).toBool();
}

Claim claim(const QString &login, QSqlDatabase db, QString *errorText, Ticket *ticket)
{
    bool waits = false;
    const bool asked = call(
        db, attempt,
        [&](QSqlQuery &query) {
            query.bindValue(QStringLiteral(":l"), login);
            query.bindValue(QStringLiteral(":estacao"), Audit::deskName());
        },
        errorText,
        [&](QSqlQuery &query) {
            if (!query.next())
                return;
            waits = query.value(0).toBool();
            if (ticket) {
                ticket->role = query.value(1).toString();
                // NULL and empty text differ here: NULL leaves legacy unset, while an empty text
                // is a set value that marks a plain text password. toString() alone would turn
                // both into "".
                ticket->legacy = query.value(2).isNull()
                                     ? std::nullopt
                                     : std::optional<QString>(query.value(2).toString());
            }
        });
    // Tested before waits, which is still false when the query failed: otherwise an attempt that
    // was never recorded would come out as Check.
    if (!asked)
        return Claim::Failed;
    return waits ? Claim::Wait : Claim::Check;
}

Claim claim(const QString &login, QString *errorText, Ticket *ticket)
{
    return claim(login, QSqlDatabase::database(), errorText, ticket);
}

void refused(const QString &login, Refusal reason)
{
    switch (reason) {
    case Refusal::WrongCredentials:
    case Refusal::InactiveAccount:
        call(
            QSqlDatabase::database(), refusal,
            [&](QSqlQuery &query) {
                query.bindValue(QStringLiteral(":l"), login);
                query.bindValue(QStringLiteral(":estacao"), Audit::deskName());
                query.bindValue(QStringLiteral(":motivo"), reasonText(reason));
            },
            nullptr);
        return;
    case Refusal::WrongCurrentPassword:
        call(
            QSqlDatabase::database(), wrongCurrent,
            [&](QSqlQuery &query) {
                query.bindValue(QStringLiteral(":l"), login);
                query.bindValue(QStringLiteral(":estacao"), Audit::deskName());
            },
            nullptr);
        return;
    case Refusal::Throttled: {
        // An operator's own change that must wait: its own event, in its own name.
        AuditedTransaction tx;
        // Only the event is written; no throttle function is called, so this refusal adds no
        // failure.
        tx.append({login,
                   AuditAction::passwordChangeRefused,
                   {},
                   {},
                   {{QStringLiteral("motivo"), reasonText(reason)}}});
        tx.commit();
        return;
    }
    }
}

bool succeeded(const QString &login, bool mustChangePassword, QString *errorText)
{
    // Stays an empty object for an ordinary login, sent as {}; with a forced change it is sent as
    // {"troca_de_senha_obrigatoria":true}.
    QJsonObject details;
    if (mustChangePassword)
        details.insert(QStringLiteral("troca_de_senha_obrigatoria"), true);
    return call(
        QSqlDatabase::database(), success,
        [&](QSqlQuery &query) {
            query.bindValue(QStringLiteral(":l"), login);
            query.bindValue(QStringLiteral(":estacao"), Audit::deskName());
            query.bindValue(
                QStringLiteral(":depois"),
                QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact)));
        },
        errorText);
}

} // namespace LoginAttempts
