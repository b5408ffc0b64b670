#include "database/StatementWatchdog.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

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

StatementWatchdog::StatementWatchdog(std::function<Clock::time_point()> signOfLife,
                                     std::function<void()> askForSign)
    : signOfLife(std::move(signOfLife))
    , askForSign(std::move(askForSign))
    , thread(&StatementWatchdog::watch, this)
{
}

StatementWatchdog::~StatementWatchdog()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

int StatementWatchdog::guard(int socket, bool needsProof, std::chrono::milliseconds limit)
{
    if (socket < 0)
        return -1;
    int ticket;
    {
        const std::lock_guard lock(mutex);
        ticket = nextTicket++;
        const Clock::time_point now = Clock::now();
        guarded.emplace(ticket, Guarded{socket, needsProof, limit, now, now});
    }
    wake.notify_all();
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

void StatementWatchdog::watch()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (guarded.empty()) {
            wake.wait(lock, [this] { return stopping || !guarded.empty(); });
            continue;
        }
        wake.wait_for(lock, lookEvery);
        bool ask = false;
        const Clock::time_point now = Clock::now();
        // Read without the lock held by the probe: signOfLife only loads an atomic.
        const Clock::time_point life = signOfLife();
        for (auto &[ticket, each] : guarded) {
            if (each.ended)
                continue;
            const Clock::time_point since =
                each.needsProof ? std::max(each.start, life) : each.start;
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
        if (ask) {
            lock.unlock();
            askForSign();
            lock.lock();
        }
    }
}
