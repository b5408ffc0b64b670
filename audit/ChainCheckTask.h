#pragma once

#include "audit/AuditLog.h"

#include <QFuture>
#include <atomic>
#include <functional>
#include <memory>

// A check of the audit trail on a thread and a connection of its own, so that the window answers
// while a long trail is read: how far it got, and a way to stop it. A stopped check keeps
// nothing; its thread ends at its next report, a few thousand events on.
class ChainCheckTask {
public:
    // The desk's check; `whole` checks the whole trail, not only the events after the last check.
    explicit ChainCheckTask(bool whole);
    // Against an anchor read from a file.
    explicit ChainCheckTask(const AuditAnchor::Anchor &against);

    // The newest event when the check began (0 before it knows, or for an empty trail), and the
    // one reached.
    qint64 total() const { return shared->total.load(); }
    qint64 reached() const { return shared->reached.load(); }
    void cancel() { shared->stop.store(true); }
    QFuture<AuditLog::Verdict> future() const { return task; }

private:
    struct Shared {
        std::atomic<qint64> total{0};
        std::atomic<qint64> reached{0};
        std::atomic<bool> stop{false};
    };
    using Check =
        std::function<AuditLog::Verdict(QSqlDatabase &db, const AuditChain::Progress &progress)>;
    void start(Check check);

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    QFuture<AuditLog::Verdict> task;
};
