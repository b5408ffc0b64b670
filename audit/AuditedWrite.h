#pragma once

#include "database/SqlStatement.h"

#include <QSqlError>
#include <QString>
#include <functional>

class QSqlDatabase;

// A write and its audit events in one transaction on the default connection, stored together or
// not at all, and guarded as a statement is (SqlStatement). The transaction is the unit that runs
// once more after a reconnect, never a statement of it alone: when the connection broke before
// COMMIT was sent nothing was stored, so it runs again from BEGIN; when it broke while
// committing, whether it was stored is not known, so it does not run again and uncertain() says
// so.
class AuditedWrite {
public:
    // The statements of the transaction, run on db; false at the first failure, with its error.
    using Body = std::function<bool(QSqlDatabase &db, QSqlError *error)>;

    // The text the operator reads when the commit's fate is not known.
    static const QString uncertainText;

    explicit AuditedWrite(Body body);
    AuditedWrite(const AuditedWrite &) = delete;
    AuditedWrite &operator=(const AuditedWrite &) = delete;

    bool exec();
    QSqlError error() const { return statement.error(); }
    QString errorText() const { return statement.errorText(); }
    // The whole transaction ran again after a reconnect; true already while its body runs.
    bool retried() const { return statement.retried(); }
    // The connection broke while committing: the write may or may not be stored.
    bool uncertain() const { return commitLost; }

private:
    bool runOnce(QSqlError *error);

    Body body;
    SqlStatement statement;
    bool commitLost = false;
};
