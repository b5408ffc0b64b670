#include "audit/ChainCheckTask.h"

#include "database/Connection.h"
#include "database/Settings.h"

#include <QSqlDatabase>
#include <QtConcurrent>

ChainCheckTask::ChainCheckTask(bool whole)
{
    AuditAnchor::Anchor latest;
    QString ignored;
    if (AuditLog::newestEvent(&latest, &ignored))
        newest = latest.id;
    // A name of its own: a stopped check may still be ending while the next one starts.
    static std::atomic<int> runs{0};
    const QString name = QStringLiteral("zandrel-chain-check-%1").arg(++runs);
    const Settings settings = Connection::currentSettings();
    const std::shared_ptr<Shared> state = shared;
    task = QtConcurrent::run([settings, name, whole, state] {
        AuditLog::Verdict verdict;
        QString openError;
        const bool opened = Connection::runOnOther(
            settings, name,
            [&](QSqlDatabase &db) {
                verdict = AuditLog::verifyAtDeskOn(db, whole, [&state](qint64 reached) {
                    state->reached.store(reached);
                    return !state->stop.load();
                });
            },
            &openError);
        if (!opened) {
            verdict.chain.readable = false;
            verdict.chain.errorText = openError;
        }
        return verdict;
    });
}
