#pragma once

#include "database/Settings.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>
#include <atomic>
#include <chrono>

class ProbeWorker;
class QSqlDatabase;
class QThread;
class StatementWatchdog;

// Tries the server from a thread of its own, on a connection of its own, so that the window never
// waits for a server that does not answer: every few seconds, and at once when asked. An attempt
// pings the probe's connection and, when that fails, opens it anew with the desk's own settings,
// so it reaches exactly the servers the desk may use (the same hosts, TLS checks and session
// attributes).
class ConnectionProbe : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    ConnectionProbe(const Settings &settings, QObject *parent = nullptr);
    ~ConnectionProbe() override;
    // Starts the probe's thread, which makes its first attempt at once.
    void start();
    // Ends the thread after its current attempt and waits for it; the destructor does it too.
    void stop();

    // Guards the probe's pings; set before start().
    void setWatchdog(StatementWatchdog *watchdog) { this->watchdog = watchdog; }

    // Starts an attempt now and waits for one to end, at most timeoutMs; whether an attempt that
    // ended after this call reached a server, and its number. Blocks the calling thread, never
    // beyond timeoutMs.
    bool checkNow(int timeoutMs, quint64 *attempt);
    // Whether the latest attempt reached a server, and its number; 0 before the first. Does not
    // wait.
    bool latest(quint64 *attempt);
    // Starts an attempt now, without waiting.
    void kick();
    // When the server last answered the probe.
    Clock::time_point lastAnswer() const { return lastAnswered.load(); }

signals:
    // After every attempt, numbered from 1; the error is the driver's when it failed.
    void probed(quint64 attempt, bool reachable, const QString &error);

private:
    friend class ProbeWorker;
    // One attempt on the worker's thread, told to every waiter; whether another is due at once.
    bool attemptOnce(QSqlDatabase &db);
    bool attempt(QSqlDatabase &db, QString *error);
    bool ping(QSqlDatabase &db, QString *error);
    // Asks the worker for an attempt, unless one is asked for already. Under the mutex.
    void askWorker();

    const Settings settings;
    StatementWatchdog *watchdog = nullptr;
    std::atomic<Clock::time_point> lastAnswered{Clock::time_point()};

    QMutex mutex;
    QWaitCondition ended;
    bool stopping = false;
    bool kicked = false;
    bool asked = false;
    quint64 attempts = 0;
    bool lastReached = false;

    QThread *thread = nullptr;
    ProbeWorker *worker = nullptr;
};
