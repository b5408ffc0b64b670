#include "retention/RetentionJob.h"

#include "audit/AuditedTransaction.h"
#include "database/SqlStatement.h"
#include "privacy/Anonymisation.h"
#include "privacy/PrivacyAudit.h"
#include "storage/AccessRecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

namespace {

const char *const tryLock = "SELECT pg_try_advisory_xact_lock(CAST(:chave AS BIGINT))";
const char *const waitLock = "SELECT pg_advisory_xact_lock(CAST(:chave AS BIGINT))";

// The server's clock, so that every desk compares with the same one.
const char *const selectLastRun = "SELECT (SELECT valor FROM Configuracoes WHERE chave = :chave), "
                                  "CAST(floor(extract(epoch FROM now())) AS BIGINT)";

// The server's clock on the desk's wall, by the desk's zone when the server knows it, otherwise
// by the desk's present offset from UTC.
const char *const serverWallClock =
    "SELECT to_char(CASE WHEN EXISTS (SELECT 1 FROM pg_timezone_names WHERE name = :zona) "
    "THEN now() AT TIME ZONE :zona "
    "ELSE (now() AT TIME ZONE 'UTC') + make_interval(secs => :desvio) END, "
    "'YYYY-MM-DD HH24:MI:SS')";

void bindDeskZone(QSqlQuery &query)
{
    query.bindValue(QStringLiteral(":zona"), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    query.bindValue(QStringLiteral(":desvio"), QDateTime::currentDateTime().offsetFromUtc());
}

bool wallClockOf(const QSqlQuery &query, QDateTime *now)
{
    *now = QDateTime::fromString(query.value(0).toString(), RecordFormat::dateTimeFormat);
    return now->isValid();
}

// A visit about to be anonymised loses its photo with its data: it is not counted here.
const char *const countPhotos =
    "SELECT count(*) FROM ControleAcesso WHERE octet_length(imagem) > 0 "
    "AND data_entrada < CAST(:fotos AS TIMESTAMP) "
    "AND (data_entrada < CAST(:dados AS TIMESTAMP)) IS NOT TRUE";

// The server applies them (RetentionSchema), under the periods it stores.
const char *const applyPeriods =
    "SELECT fotos, anonimizados FROM zandrel_aplicar_retencao(CAST(:fotos AS TIMESTAMP), "
    "CAST(:dados AS TIMESTAMP))";

const QString scheduledTrigger = QStringLiteral("agendada");

// The query is the caller's, on the transaction's connection, to read the answer from.
bool lock(AuditedTransaction &tx, const char *statement, QSqlQuery *query)
{
    tx.prepare(*query, statement);
    query->bindValue(QStringLiteral(":chave"), RetentionJob::lockKey);
    return tx.run(*query);
}

// Whether a desk ran the job less than the gap ago, by the server's clock.
bool ranRecently(AuditedTransaction &tx, bool *recent)
{
    QSqlQuery query(tx.database());
    tx.prepare(query, selectLastRun);
    query.bindValue(QStringLiteral(":chave"), RetentionJob::lastRunKey);
    if (!tx.run(query))
        return false;
    *recent = false;
    if (query.next()) {
        bool ok = false;
        const qint64 last = query.value(0).toString().toLongLong(&ok);
        const qint64 now = query.value(1).toLongLong();
        // An unreadable note, or one from the future, does not hold a run back.
        *recent = ok && last <= now && now - last < RetentionJob::minimumGapSeconds;
    }
    return true;
}

} // namespace

RetentionJob::RetentionJob(QSqlDatabase db, const QString &login)
    : db(std::move(db))
    , login(login)
{
}

RetentionJob::RetentionJob(const QString &login)
    : RetentionJob(QSqlDatabase::database(), login)
{
}

bool RetentionJob::serverNow(QSqlDatabase db, QDateTime *now, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QString::fromLatin1(serverWallClock));
    bindDeskZone(query);
    if (!query.exec() || !query.next()) {
        *error = query.lastError().text();
        return false;
    }
    return wallClockOf(query, now);
}

bool RetentionJob::serverNow(QDateTime *now, QString *error)
{
    SqlStatement select(serverWallClock, bindDeskZone);
    if (!select.exec() || !select.query().next()) {
        *error = select.errorText();
        return false;
    }
    return wallClockOf(select.query(), now);
}

RetentionJob::Outcome RetentionJob::runScheduled()
{
    QDateTime now;
    Outcome outcome;
    // On the default connection through its guard, which tells a connection that is down.
    const bool onDefault = db.connectionName() == QLatin1String(QSqlDatabase::defaultConnection);
    if (!(onDefault ? serverNow(&now, &outcome.error) : serverNow(db, &now, &outcome.error)))
        return outcome;
    return runScheduled(now);
}

RetentionJob::Outcome RetentionJob::runScheduled(const QDateTime &now)
{
    Outcome outcome;
    AuditedTransaction tx(db);
    bool read = false;
    // Read before the lock too: with both periods at 0, as at first, nothing is locked.
    DeskSettings::Values periods = DeskSettings::load(tx, &read);
    if (read && periods.keepsForEver()) {
        outcome.result = Result::NothingToDo;
        return outcome;
    }
    QSqlQuery locked(tx.database());
    if (!read || !lock(tx, tryLock, &locked)) {
        outcome.error = tx.errorText();
        return outcome;
    }
    if (!locked.next() || !locked.value(0).toBool()) {
        outcome.result = Result::Busy;
        return outcome;
    }
    // Under the lock: a settings change saved meanwhile is seen here.
    periods = DeskSettings::load(tx, &read);
    if (read && periods.keepsForEver()) {
        outcome.result = Result::NothingToDo;
        return outcome;
    }
    bool recent = false;
    if (!read || !ranRecently(tx, &recent)) {
        outcome.error = tx.errorText();
        return outcome;
    }
    if (recent) {
        outcome.result = Result::RecentlyRun;
        return outcome;
    }
    Counts counts;
    if (!apply(tx, login, periods, now, scheduledTrigger, &counts) || !tx.commit()) {
        outcome.error = tx.errorText();
        return outcome;
    }
    outcome.result = Result::Applied;
    outcome.counts = counts;
    return outcome;
}

bool RetentionJob::preview(const DeskSettings::Values &periods, const QDateTime &now,
                           Counts *counts, QString *error)
{
    *counts = {};
    const QVariant photoCutoff = Anonymisation::cutoff(now, periods.photoDays);
    const QVariant dataCutoff = Anonymisation::cutoff(now, periods.dataDays);
    if (!dataCutoff.isNull() &&
        !Anonymisation::countOlderThan(dataCutoff, &counts->recordsAnonymised, error))
        return false;
    if (photoCutoff.isNull())
        return true;
    SqlStatement count(countPhotos, [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":fotos"), photoCutoff);
        query.bindValue(QStringLiteral(":dados"), dataCutoff);
    });
    if (!count.exec() || !count.query().next()) {
        *error = count.errorText();
        return false;
    }
    counts->photosRemoved = count.query().value(0).toInt();
    return true;
}

bool RetentionJob::waitForLock(AuditedTransaction &tx)
{
    QSqlQuery locked(tx.database());
    return lock(tx, waitLock, &locked);
}

bool RetentionJob::apply(AuditedTransaction &tx, const QString &login,
                         const DeskSettings::Values &periods, const QDateTime &now,
                         const QString &trigger, Counts *counts)
{
    *counts = {};
    const QVariant photoCutoff = Anonymisation::cutoff(now, periods.photoDays);
    const QVariant dataCutoff = Anonymisation::cutoff(now, periods.dataDays);
    QSqlQuery apply(tx.database());
    tx.prepare(apply, applyPeriods);
    apply.bindValue(QStringLiteral(":fotos"), photoCutoff);
    apply.bindValue(QStringLiteral(":dados"), dataCutoff);
    if (!tx.run(apply) || !apply.next())
        return false;
    counts->photosRemoved = apply.value(0).toInt();
    counts->recordsAnonymised = apply.value(1).toInt();
    if (!counts->any())
        return true;
    return tx.append(
        PrivacyAudit::retentionApplied(login, {counts->photosRemoved, counts->recordsAnonymised,
                                               periods, photoCutoff, dataCutoff, trigger}));
}
