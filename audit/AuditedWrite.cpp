/*
 * Puts the caller's body between BEGIN and COMMIT and hands the whole to a SqlStatement as its
 * callback. exec() passes control to the statement, which calls runOnce(), and commitLost carries
 * the fate of a COMMIT from one run to the next.
 */
#include "audit/AuditedWrite.h"

#include "database/Connection.h"

#include <QSqlDatabase>

const QString AuditedWrite::uncertainText =
    QStringLiteral("a conexão caiu durante a confirmação; não se sabe se a gravação foi feita");

AuditedWrite::AuditedWrite(Body body)
    : body(std::move(body))
    , statement([this](QSqlError *error) { return runOnce(error); })
{
}

bool AuditedWrite::exec()
{
    // Reset here and not in runOnce(), whose second run within the same exec() must still see it.
    commitLost = false;
    return statement.exec();
}

bool AuditedWrite::runOnce(QSqlError *error)
{
    // A commit that met a broken connection may have landed: running it again could store the
    // write twice.
    if (commitLost) {
        *error = QSqlError(QString(), uncertainText, QSqlError::ConnectionError);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    if (!db.transaction()) {
        *error = db.lastError();
        return false;
    }
    if (!body(db, error)) {
        db.rollback();
        return false;
    }
    if (db.commit())
        return true;
    *error = db.lastError();
    commitLost = Connection::isBroken(db);
    db.rollback();
    if (commitLost)
        *error = QSqlError(QString(), uncertainText, QSqlError::ConnectionError);
    return false;
}
