#include "storage/DepartureStore.h"

#include "audit/Audit.h"
#include "audit/AuditAction.h"
#include "audit/AuditedWrite.h"
#include "database/SqlStatement.h"
#include "storage/RecordAudit.h"
#include "storage/RecordColumns.h"
#include "storage/StoredRecord.h"
#include "storage/VisitStatus.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The row as it is, locked until the departure and its audit event commit: whether the visit is
// still open, and what the departure changes.
const char *const beforeStatement =
    "SELECT " ZANDREL_RECORD_COLUMNS " FROM ControleAcesso WHERE id = :id FOR UPDATE";

// Two columns only: whatever else another desk changed meanwhile stays as it stored it. Only an
// open visit is let out, in the statement itself too. The row comes back as stored, to be shown
// in place.
const char *const departureStatement =
    "UPDATE ControleAcesso SET data_saida = CAST(:data_saida AS TIMESTAMP), status = :status "
    "WHERE id = :id AND status = :aberto "
    "RETURNING " ZANDREL_RECORD_COLUMNS;

// Who let the visitor out: the newest departure event of the record.
const char *const departedBy =
    "SELECT operador FROM Auditoria WHERE registro = :id AND acao = :acao "
    "ORDER BY id DESC LIMIT 1";

// The row and who let it out last, after a departure whose answer was lost.
const char *const rowAndDepartedBy =
    "SELECT " ZANDREL_RECORD_COLUMNS ", (SELECT operador FROM Auditoria "
    "WHERE registro = :id AND acao = :acao ORDER BY id DESC LIMIT 1) AS por "
    "FROM ControleAcesso WHERE id = :id";

// Whether the departure whose commit met a broken connection was stored: the visit left at its
// exit time, let out by this operator. Asked anew, over the reconnect.
bool departureLanded(const QString &login, const QString &id, const QString &exitTime,
                     AccessRecord *stored)
{
    SqlStatement select(rowAndDepartedBy, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":acao"), AuditAction::departure);
    });
    if (!select.exec() || !select.query().next())
        return false;
    const AccessRecord row = storedRecord(select.query());
    if (row.status != VisitStatus::departed || row.data_saida != exitTime ||
        select.query().value(QStringLiteral("por")).toString() != login)
        return false;
    *stored = row;
    return true;
}

} // namespace

namespace DepartureStore {

QString alreadyTitle()
{
    return QStringLiteral("Saída já Registrada");
}

QString alreadyText(const AccessRecord &stored, const QString &byLogin)
{
    const QDateTime exit =
        QDateTime::fromString(stored.data_saida.left(19), RecordFormat::dateTimeFormat);
    QString text = QStringLiteral("A saída de ") + stored.nome + QStringLiteral(" foi registrada");
    if (exit.isValid())
        text += QStringLiteral(" às ") + exit.toString(QStringLiteral("HH:mm"));
    if (!byLogin.isEmpty())
        text += QStringLiteral(" por ") + byLogin;
    return text + u'.';
}

bool departIn(QSqlDatabase &db, const QString &login, const QString &id, const QString &exitTime,
              Step *step, QSqlError *error)
{
    QSqlQuery before(db);
    if (!before.prepare(QLatin1String(beforeStatement))) {
        *error = before.lastError();
        return false;
    }
    before.bindValue(QStringLiteral(":id"), id);
    if (!before.exec()) {
        *error = before.lastError();
        return false;
    }
    step->found = before.next();
    if (!step->found)
        return true;
    const AccessRecord current = storedRecord(before);
    step->open = current.status == VisitStatus::inside;
    if (!step->open) {
        // Another desk let the visitor out first: nothing is written, the row is shown.
        step->stored = current;
        QSqlQuery by(db);
        by.prepare(QLatin1String(departedBy));
        by.bindValue(QStringLiteral(":id"), id);
        by.bindValue(QStringLiteral(":acao"), AuditAction::departure);
        if (!by.exec()) {
            *error = by.lastError();
            return false;
        }
        step->byLogin = by.next() ? by.value(0).toString() : QString();
        return true;
    }
    const QJsonObject was{{QStringLiteral("id"), id},
                          {QStringLiteral("data_saida"), current.data_saida},
                          {QStringLiteral("status"), current.status}};

    QSqlQuery update(db);
    if (!update.prepare(QLatin1String(departureStatement))) {
        *error = update.lastError();
        return false;
    }
    update.bindValue(QStringLiteral(":data_saida"), exitTime);
    update.bindValue(QStringLiteral(":status"), VisitStatus::departed);
    update.bindValue(QStringLiteral(":id"), id);
    update.bindValue(QStringLiteral(":aberto"), VisitStatus::inside);
    if (!update.exec()) {
        *error = update.lastError();
        return false;
    }
    step->found = update.next();
    if (!step->found)
        return true;
    step->stored = storedRecord(update);
    const QJsonObject now{{QStringLiteral("id"), id},
                          {QStringLiteral("data_saida"), step->stored.data_saida},
                          {QStringLiteral("status"), step->stored.status}};
    QString text;
    if (!Audit::append(db, RecordAudit::departed(login, was, now), &text)) {
        *error = QSqlError(QString(), text, QSqlError::StatementError);
        return false;
    }
    return true;
}

Outcome record(const QString &login, const QString &id, const QString &exitTime,
               AccessRecord *stored, QString *errorText, QString *byLogin)
{
    Step step;
    // The departure and its audit event are stored together or not at all.
    AuditedWrite departure([&](QSqlDatabase &db, QSqlError *error) {
        step = Step();
        return departIn(db, login, id, exitTime, &step, error);
    });
    if (!departure.exec()) {
        if (departure.uncertain() && departureLanded(login, id, exitTime, stored))
            return Outcome::Recorded;
        *errorText = departure.errorText();
        return Outcome::Failed;
    }
    *stored = step.stored;
    if (byLogin)
        *byLogin = step.byLogin;
    if (!step.found)
        return Outcome::Vanished;
    return step.open ? Outcome::Recorded : Outcome::Already;
}

} // namespace DepartureStore
