#include "database/StatementWatchdog.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// How often the guarded statements are looked at, and how long a statement runs before the
// probe is asked to show that the server is alive (and again after as long).
constexpr auto lookEvery = 50ms;
constexpr auto askAfter = 250ms;

void shutDown(int socket)
{
#ifdef _WIN32
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

} // namespace

// Lives on the watchdog's thread and looks at the guarded statements on a timer of that thread,
// which runs only while some statement is guarded.
class WatchdogWorker : public QObject {
public:
    explicit WatchdogWorker(StatementWatchdog *dog)
        : dog(dog)
    {
    }

    void wake()
    {
        if (!timer) {
            timer = new QTimer(this);
            timer->setInterval(lookEvery);
            connect(timer, &QTimer::timeout, this, [this] {
                if (!dog->look())
                    timer->stop();
            });
        }
        if (!timer->isActive())
            timer->start();
    }

    // On the thread, as its loop has ended.
    void end()
    {
        delete timer;
        timer = nullptr;
    }

private:
    StatementWatchdog *const dog;
    QTimer *timer = nullptr;
};

StatementWatchdog::StatementWatchdog(std::function<Clock::time_point()> signOfLife,
                                     std::function<void()> askForSign)
    : signOfLife(std::move(signOfLife))
    , askForSign(std::move(askForSign))
    , thread(new QThread)
    , worker(new WatchdogWorker(this))
{
    thread->setObjectName(QStringLiteral("zandrel-watchdog"));
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, worker, &WatchdogWorker::end,
                     Qt::DirectConnection);
    thread->start();
}

StatementWatchdog::~StatementWatchdog()
{
    // No event is posted: this may run while the application object goes.
    thread->quit();
    thread->wait();
    delete worker;
    delete thread;
}

int StatementWatchdog::guard(int socket, bool needsProof, std::chrono::milliseconds limit)
{
    if (socket < 0)
        return -1;
    const std::lock_guard lock(mutex);
    const int ticket = nextTicket++;
    const Clock::time_point now = Clock::now();
    guarded.emplace(ticket, Guarded{socket, needsProof, limit, now, now});
    if (!looking) {
        looking = true;
        QMetaObject::invokeMethod(worker, &WatchdogWorker::wake, Qt::QueuedConnection);
    }
    return ticket;
}

bool StatementWatchdog::release(int ticket)
{
    const std::lock_guard lock(mutex);
    const auto found = guarded.find(ticket);
    if (found == guarded.end())
        return false;
    const bool ended = found->second.ended;
    guarded.erase(found);
    return ended;
}

bool StatementWatchdog::look()
{
    std::unique_lock lock(mutex);
    if (guarded.empty()) {
        looking = false;
        return false;
    }
    bool ask = false;
    const Clock::time_point now = Clock::now();
    // Read without the lock held by the probe: signOfLife only loads an atomic.
    const Clock::time_point life = signOfLife();
    for (auto &[ticket, each] : guarded) {
        if (each.ended)
            continue;
        const Clock::time_point since = each.needsProof ? std::max(each.start, life) : each.start;
        if (now - since > each.limit) {
            // Under the lock, so the socket is still the statement's: release() comes first
            // whenever the connection is used or closed again.
            shutDown(each.socket);
            each.ended = true;
        } else if (each.needsProof && now - each.lastAsked >= askAfter) {
            each.lastAsked = now;
            ask = true;
        }
    }
    lock.unlock();
    if (ask)
        askForSign();
    return true;
}
