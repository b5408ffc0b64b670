#pragma once

#include "audit/AuditEvent.h"

#include <QSqlDatabase>
#include <QString>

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

    // Executes a prepared query inside the transaction; a failure keeps its error text.
    bool run(QSqlQuery &query);
    bool append(const AuditEvent &event);
    bool commit();

    // The server's text of the first failure.
    QString errorText() const { return error; }
    // The commit met a broken connection: whether it was stored is not known.
    bool uncertain() const { return commitLost; }

private:
    void fail(const QString &text);

    QSqlDatabase db;
    bool open = false;
    bool commitLost = false;
    QString error;
};
