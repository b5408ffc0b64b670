#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

class QThread;
class WatchdogWorker;

// Ends a statement that waits on a server that stopped answering. A host that still accepts TCP
// acknowledges every byte, so neither libpq's timeouts nor the kernel's ever end such a wait: the
// watchdog shuts the statement's socket down, and libpq reports a broken connection at once.
//
// A guarded statement is ended when nothing has shown for `limit` that the server still works:
// a statement that asks for proof is kept alive by the answers of the probe (signOfLife), which
// it asks for (askForSign) while it runs; one that asks for none, such as the probe's own ping,
// is simply given `limit`.
class StatementWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    StatementWatchdog(std::function<Clock::time_point()> signOfLife,
                      std::function<void()> askForSign);
    ~StatementWatchdog();

    StatementWatchdog(const StatementWatchdog &) = delete;
    StatementWatchdog &operator=(const StatementWatchdog &) = delete;

    // Guards a statement about to run on `socket`; the ticket goes to release() as soon as the
    // statement has returned, before the connection is used or closed again.
    int guard(int socket, bool needsProof, std::chrono::milliseconds limit);
    // Whether the watchdog ended the statement.
    bool release(int ticket);

private:
    struct Guarded {
        int socket;
        bool needsProof;
        std::chrono::milliseconds limit;
        Clock::time_point start;
        Clock::time_point lastAsked;
        bool ended = false;
    };

    friend class WatchdogWorker;
    // One look at the guarded statements, on the watchdog's thread; false once none is left.
    bool look();

    std::function<Clock::time_point()> signOfLife;
    std::function<void()> askForSign;
    std::mutex mutex;
    std::map<int, Guarded> guarded;
    int nextTicket = 0;
    // Whether the worker looks every so often; it rests while nothing is guarded.
    bool looking = false;
    QThread *thread = nullptr;
    WatchdogWorker *worker = nullptr;
};
