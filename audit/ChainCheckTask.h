#pragma once

#include "audit/AuditLog.h"

#include <QFuture>
#include <atomic>
#include <memory>

// The desk's check of the audit trail on a thread and a connection of its own, so that the
// window answers while a long trail is read: how far it got, and a way to stop it. A stopped
// check keeps nothing; its thread ends at its next report, a few thousand events on.
class ChainCheckTask {
public:
    // Starts at once; `whole` checks the whole trail, not only the events after the last check.
    explicit ChainCheckTask(bool whole);

    // The newest event when the check began (0 for an empty trail), and the one reached.
    qint64 total() const { return newest; }
    qint64 reached() const { return shared->reached.load(); }
    void cancel() { shared->stop.store(true); }
    QFuture<AuditLog::Verdict> future() const { return task; }

private:
    struct Shared {
        std::atomic<qint64> reached{0};
        std::atomic<bool> stop{false};
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    qint64 newest = 0;
    QFuture<AuditLog::Verdict> task;
};
