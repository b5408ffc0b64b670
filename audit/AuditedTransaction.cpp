#include "audit/AuditedTransaction.h"

#include "audit/Audit.h"
#include "database/Connection.h"
#include "database/SqlStatement.h"

#include <QSqlError>
#include <QSqlQuery>

AuditedTransaction::AuditedTransaction(QSqlDatabase database)
    : db(std::move(database))
{
    // As every statement of the desk: none while the server is known to be gone, and a BEGIN
    // that met a broken connection runs again after a reconnect, since nothing was done yet.
    Connection *connection = db.connectionName() == QLatin1String(QSqlDatabase::defaultConnection)
                                 ? Connection::instance()
                                 : nullptr;
    if (connection && !connection->isUp() && !connection->comeBack()) {
        fail(SqlStatement::noConnectionText);
        return;
    }
    open = db.transaction();
    if (!open && connection && Connection::isBroken(db) && connection->recover())
        open = db.transaction();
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

bool AuditedTransaction::run(QSqlQuery &query)
{
    if (!open)
        return false;
    // Guarded as every statement of the desk: a server that stops answering ends it.
    Connection *connection = db.connectionName() == QLatin1String(QSqlDatabase::defaultConnection)
                                 ? Connection::instance()
                                 : nullptr;
    const int ticket = connection ? connection->guardStatement() : -1;
    const bool done = query.exec();
    const bool ended = connection && connection->releaseStatement(ticket) && !done;
    if (done)
        return true;
    if (ended) {
        connection->lost();
        fail(SqlStatement::noConnectionText);
        return false;
    }
    fail(SqlStatement::textOf(query.lastError()));
    return false;
}

bool AuditedTransaction::append(const AuditEvent &event)
{
    if (!open)
        return false;
    QString text;
    if (Audit::append(db, event, &text))
        return true;
    fail(text);
    return false;
}

bool AuditedTransaction::commit()
{
    if (!open)
        return false;
    open = false;
    if (db.commit())
        return true;
    const QString text = db.lastError().text();
    commitLost = Connection::isBroken(db);
    db.rollback();
    fail(text);
    return false;
}
