/*
 * Carries out one database transaction as a series of guarded steps and rolls it back at the first
 * one that fails. The constructor sends BEGIN; from then on the open flag decides whether a step
 * is tried, so a caller may chain prepares, runs and appends and look at the error once at the
 * end. Each step goes through guarded(), which tells a server that stopped answering from an
 * ordinary refusal, and its failure goes to fail(), which keeps the first text.
 */
#include "audit/AuditedTransaction.h"

#include "audit/Audit.h"
#include "database/Connection.h"
#include "database/SqlStatement.h"

#include <QSqlError>
#include <QSqlQuery>

AuditedTransaction::AuditedTransaction(QSqlDatabase database)
    : db(std::move(database))
    , connection(db.connectionName() == QLatin1String(QSqlDatabase::defaultConnection)
                     ? Connection::instance()
                     : nullptr)
{
    // As every statement of the desk: none while the server is known to be gone, and a BEGIN
    // that met a broken connection runs again after a reconnect, since nothing was done yet.
    if (connection && !connection->isUp() && !connection->comeBack()) {
        fail(SqlStatement::noConnectionText);
        return;
    }
    bool ended = false;
    open = guarded([this] { return db.transaction(); }, &ended);
    // BEGIN is repeated only when it failed by itself on a broken connection; one that the guard
    // ended is not tried again.
    if (!open && !ended && connection && Connection::isBroken(db) && connection->recover())
        open = guarded([this] { return db.transaction(); }, &ended);
    if (ended) {
        fail(SqlStatement::noConnectionText);
        return;
    }
    if (!open) {
        const QString text = db.lastError().text();
        fail(text.trimmed().isEmpty() ? SqlStatement::noConnectionText : text);
    }
}

AuditedTransaction::~AuditedTransaction()
{
    if (open)
        db.rollback();
}

// The first failure ends the transaction at once: its locks go, and the queries still alive
// are freed outside an aborted transaction.
void AuditedTransaction::fail(const QString &text)
{
    if (error.isEmpty())
        error = text;
    if (open) {
        open = false;
        db.rollback();
    }
}

bool AuditedTransaction::guarded(const std::function<bool()> &step, bool *ended)
{
    // Without a keeper there is no ticket: -1 is a filler, and the && below never hands it to
    // releaseStatement().
    const int ticket = connection ? connection->guardStatement() : -1;
    const bool done = step();
    *ended = connection && connection->releaseStatement(ticket) && !done;
    // A step that succeeded counts as done whatever releaseStatement() returned, so lost() is
    // called only for a step that failed.
    if (*ended)
        connection->lost();
    return done;
}

bool AuditedTransaction::prepare(QSqlQuery &query, const char *sql)
{
    if (!open)
        return false;
    bool ended = false;
    if (guarded([&] { return query.prepare(QString::fromLatin1(sql)); }, &ended))
        return true;
    fail(ended ? SqlStatement::noConnectionText : SqlStatement::textOf(query.lastError()));
    return false;
}

bool AuditedTransaction::run(QSqlQuery &query)
{
    if (!open)
        return false;
    bool ended = false;
    if (guarded([&query] { return query.exec(); }, &ended))
        return true;
    fail(ended ? SqlStatement::noConnectionText : SqlStatement::textOf(query.lastError()));
    return false;
}

bool AuditedTransaction::append(const AuditEvent &event)
{
    if (!open)
        return false;
    QString text;
    bool ended = false;
    if (guarded([&] { return Audit::append(db, event, &text); }, &ended))
        return true;
    fail(ended ? SqlStatement::noConnectionText : text);
    return false;
}

StoreResult AuditedTransaction::commitWith(const AuditEvent &event, const QString &failure)
{
    // The && keeps COMMIT from being sent when the event was not stored, so the changes are never
    // committed without it.
    if (append(event) && commit()) {
        StoreResult result;
        result.ok = true;
        return result;
    }
    return criticalResult(QStringLiteral("Erro ao Salvar"), failure + error);
}

bool AuditedTransaction::commit()
{
    if (!open)
        return false;
    // Cleared before COMMIT, so that fail() below only stores the text and the destructor does not
    // roll back again.
    open = false;
    bool ended = false;
    if (guarded([this] { return db.commit(); }, &ended))
        return true;
    // Read before the rollback, which can replace the connection's last error.
    const QString text = db.lastError().text();
    commitLost = ended || Connection::isBroken(db);
    db.rollback();
    fail(text);
    return false;
}
