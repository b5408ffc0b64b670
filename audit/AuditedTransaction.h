#pragma once

#include "audit/AuditEvent.h"
#include "database/StoreResult.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class Connection;
class QSqlQuery;

// A transaction whose changes are stored together with their audit events, or not at all: it
// rolls back at its first failed step, or when it goes out of scope without a commit().
//
//   AuditedTransaction tx(db);
//   QSqlQuery q(db); ... tx.run(q) ...
//   if (!tx.append(event) || !tx.commit()) show tx.errorText()
class AuditedTransaction {
public:
    explicit AuditedTransaction(QSqlDatabase db = QSqlDatabase::database());
    ~AuditedTransaction();
    AuditedTransaction(const AuditedTransaction &) = delete;
    AuditedTransaction &operator=(const AuditedTransaction &) = delete;

    QSqlDatabase &database() { return db; }
    // False when the transaction could not be started; every later step then fails too.
    bool isOpen() const { return open; }

    // Prepares a query of the transaction, which asks the server (and may wait for a lock) as a
    // statement does: guarded the same way, a failure ends the transaction with its text, and
    // run() of the query then fails too.
    bool prepare(QSqlQuery &query, const char *sql);
    // Executes a prepared query inside the transaction; a failure keeps its error text.
    bool run(QSqlQuery &query);
    bool append(const AuditEvent &event);
    bool commit();
    // The event appended and the transaction committed, as a store tells the window: ok, or
    // "Erro ao Salvar" with the failure's text after the server's.
    StoreResult commitWith(const AuditEvent &event, const QString &failure);

    // The server's text of the first failure.
    QString errorText() const { return error; }
    // The commit met a broken connection: whether it was stored is not known.
    bool uncertain() const { return commitLost; }

private:
    void fail(const QString &text);
    // One step under the statement guard of the default connection, as every statement of the
    // desk: a server that stops answering ends it, and ended says so.
    bool guarded(const std::function<bool()> &step, bool *ended);

    QSqlDatabase db;
    // The default connection's keeper, for its guard; none for another connection.
    Connection *connection = nullptr;
    bool open = false;
    bool commitLost = false;
    QString error;
};
