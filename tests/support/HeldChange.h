#pragma once

#include <QString>
#include <QVariantMap>
#include <atomic>
#include <thread>

// Another desk, on a thread and a session of its own: it makes a change in a transaction and
// holds it, uncommitted, for a moment while the test's own statement runs into it, then commits.
// The constructor returns once the change is made and held; the destructor waits for the commit.
class HeldChange {
public:
    HeldChange(const QString &database, const QString &sql, const QVariantMap &values = {},
               int holdMs = 300);
    ~HeldChange();
    HeldChange(const HeldChange &) = delete;
    HeldChange &operator=(const HeldChange &) = delete;

    // Waits for the commit; whether the change and the commit both worked.
    bool finish();

private:
    std::atomic<bool> holding{false};
    std::atomic<bool> committed{false};
    std::thread desk;
};
