#include "database/SqlStatement.h"

#include "database/Connection.h"

#include <QSqlDatabase>

const QString SqlStatement::noConnectionText = QStringLiteral("sem conexão com o banco de dados");
const QString SqlStatement::busyText =
    QStringLiteral("O banco de dados está ocupado; tente de novo.");

namespace {

// SQLSTATE lock_not_available: lock_timeout ran out.
const QString lockNotAvailable = QStringLiteral("55P03");

} // namespace

QString SqlStatement::textOf(const QSqlError &error)
{
    return error.nativeErrorCode() == lockNotAvailable ? busyText : error.text();
}

SqlStatement::SqlStatement(const char *sql, Binder binder)
    : SqlStatement(QString::fromLatin1(sql), std::move(binder))
{
}

SqlStatement::SqlStatement(const QString &sql, Binder binder)
    : sql(sql)
    , binder(std::move(binder))
{
}

SqlStatement::SqlStatement(Work work)
    : work(std::move(work))
{
}

QString SqlStatement::errorText() const
{
    if (ended || lastError.text().trimmed().isEmpty())
        return noConnectionText;
    return textOf(lastError);
}

bool SqlStatement::exec()
{
    ranAgain = false;
    connectionLost = false;
    ended = false;
    Connection *connection = Connection::instance();
    if (!connection)
        return run();
    // Known to be down: no statement that could only wait for a server that is not there.
    if (!connection->isUp() && !connection->comeBack()) {
        current = QSqlQuery();
        lastError = QSqlError(QString(), noConnectionText, QSqlError::ConnectionError);
        connectionLost = true;
        return false;
    }
    if (run())
        return true;
    const QSqlDatabase db =
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (!Connection::isBroken(db))
        return false;
    connectionLost = true;
    // Ended for want of an answer: the server is gone, a reconnect would wait for it as well.
    if (ended) {
        connection->lost();
        return false;
    }
    // The old query goes before its connection is reopened.
    current = QSqlQuery();
    if (!connection->recover())
        return false;
    ranAgain = true;
    if (run()) {
        connectionLost = false;
        return true;
    }
    if (Connection::isBroken(db))
        connection->lost();
    else
        connectionLost = false;
    return false;
}

bool SqlStatement::run()
{
    current =
        QSqlQuery(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    current.setForwardOnly(forwardOnly);
    Connection *connection = Connection::instance();
    const int ticket = connection ? connection->guardStatement() : -1;
    bool done = false;
    if (work) {
        lastError = QSqlError();
        done = work(&lastError);
    } else if (!binder) {
        done = current.exec(sql);
        lastError = current.lastError();
    } else if (current.prepare(sql)) {
        binder(current);
        done = current.exec();
        lastError = current.lastError();
    } else {
        // The driver reports a statement that failed to prepare with an error of its own at
        // execution: the server's error from preparing is the one that tells why.
        lastError = current.lastError();
    }
    if (connection)
        ended = connection->releaseStatement(ticket) && !done;
    return done;
}
