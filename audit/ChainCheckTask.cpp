/*
 * Runs a check of the audit chain on a pool thread with its own database connection. Both
 * constructors wrap their check in a lambda for start(), and the verdict comes back through the
 * future. Progress and the stop request pass through atomics in a shared state that the thread and
 * the task object both hold, so either may end first.
 */
#include "audit/ChainCheckTask.h"

#include "database/Connection.h"
#include "database/Settings.h"
#include "database/SqlStatement.h"

#include <QSqlDatabase>
#include <QtConcurrent>

ChainCheckTask::ChainCheckTask(bool whole)
{
    start([whole](QSqlDatabase &db, const AuditChain::Progress &progress) {
        return AuditLog::verifyAtDeskOn(db, whole, progress);
    });
}

ChainCheckTask::ChainCheckTask(const AuditAnchor::Anchor &against)
{
    start([against](QSqlDatabase &db, const AuditChain::Progress &progress) {
        return AuditLog::verifyAgainstOn(db, against, progress);
    });
}

void ChainCheckTask::start(Check check)
{
    // A name of its own: a stopped check may still be ending while the next one starts.
    static std::atomic<int> runs{0};
    const QString name = QStringLiteral("zandrel-chain-check-%1").arg(++runs);
    // Read on the calling thread and copied into the lambda, so the worker does not touch the
    // desk's connection object for them.
    const Settings settings = Connection::currentSettings();
    const std::shared_ptr<Shared> state = shared;
    task = QtConcurrent::run([settings, name, check = std::move(check), state] {
        AuditLog::Verdict verdict;
        QString openError;
        const bool opened = Connection::runOnOther(
            settings, name,
            [&](QSqlDatabase &db) {
                AuditAnchor::Anchor newest;
                QString ignored;
                // If this read fails, total stays 0 and the check still runs.
                if (AuditAnchor::newest(db, &newest, &ignored))
                    state->total.store(newest.id);
                verdict = check(db, [&state](qint64 reached) {
                    state->reached.store(reached);
                    // False after cancel(): the check learns of the stop only when it reports
                    // progress.
                    return !state->stop.load();
                });
                // A session that broke says so as every statement of the desk does.
                if (!verdict.chain.readable && Connection::isBroken(db))
                    verdict.chain.errorText = SqlStatement::noConnectionText;
            },
            &openError);
        if (!opened) {
            verdict.chain.readable = false;
            verdict.chain.errorText = SqlStatement::noConnectionText;
        }
        return verdict;
    });
}
