#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <functional>

// One statement on the default connection, the way every statement of the desk runs: it fails at
// once while the server is known to be unreachable; when it fails because the connection broke,
// the connection is reopened and the statement runs once more, prepared and bound anew; and it
// is ended when the server stops answering while it runs.
class SqlStatement {
public:
    // Binds the statement's values; called again for the run after a reconnect.
    using Binder = std::function<void(QSqlQuery &)>;

    // The text the operator reads when the driver gives none.
    static const QString noConnectionText;
    // The text the operator reads when a statement waited its whole lock_timeout for a lock that
    // another session held: nothing was changed, and the same action may be tried again.
    static const QString busyText;
    // The operator's text of a failure: busyText for a lock that did not come, else the
    // driver's.
    static QString textOf(const QSqlError &error);

    // Work on the default connection that is not one query (the load's batches through libpq,
    // RecordLoader): true when it worked, else the failure in its argument. It is guarded and
    // run again after a reconnect like a statement; query() stays empty.
    using Work = std::function<bool(QSqlError *error)>;

    // Without a binder the text runs as it is (schema statements cannot be prepared); with one it
    // is prepared first.
    explicit SqlStatement(const char *sql, Binder binder = {});
    explicit SqlStatement(const QString &sql, Binder binder = {});
    explicit SqlStatement(Work work);

    void setForwardOnly(bool forward) { forwardOnly = forward; }
    bool exec();

    // The query of the last run, with its rows.
    QSqlQuery &query() { return current; }
    QSqlError error() const { return lastError; }
    // The driver's text of the failure, or noConnectionText when it gives none or when there is
    // no connection to give one.
    QString errorText() const;
    // The statement ran again after a reconnect: whether its first run reached the server is not
    // known, so a write may have landed already. True already while the binder binds that run.
    bool retried() const { return ranAgain; }
    // The last run failed for want of a connection.
    bool noConnection() const { return connectionLost; }

private:
    bool run();

    QString sql;
    Binder binder;
    Work work;
    bool forwardOnly = false;
    QSqlQuery current;
    QSqlError lastError;
    bool ranAgain = false;
    bool connectionLost = false;
    bool ended = false;
};
