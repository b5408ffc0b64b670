#include "database/ConnectionProbe.h"

#include "database/Connection.h"
#include "database/ConnectionOptions.h"
#include "database/StatementWatchdog.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const pingStatement = "SELECT 1";

// While the server answers, a look every few seconds finds an outage of an idle desk; while it
// does not, the desk comes back within half a second of the server.
constexpr int intervalWhileReachable = 3000;
constexpr int intervalWhileUnreachable = 500;
// A ping that takes longer counts as no answer.
constexpr std::chrono::milliseconds pingLimit{1000};

} // namespace

ConnectionProbe::ConnectionProbe(const Settings &settings, QObject *parent)
    : QThread(parent)
    , settings(settings)
{
}

ConnectionProbe::~ConnectionProbe()
{
    stop();
}

void ConnectionProbe::stop()
{
    {
        const QMutexLocker lock(&mutex);
        stopping = true;
        wake.wakeAll();
    }
    wait();
}

bool ConnectionProbe::checkNow(int timeoutMs, quint64 *attempt)
{
    QMutexLocker lock(&mutex);
    const quint64 before = attempts;
    kicked = true;
    wake.wakeAll();
    const QDeadlineTimer deadline(timeoutMs);
    while (attempts == before && !stopping) {
        if (!ended.wait(&mutex, deadline))
            break;
    }
    if (attempt)
        *attempt = attempts;
    return attempts != before && lastReached;
}

bool ConnectionProbe::latest(quint64 *attempt)
{
    const QMutexLocker lock(&mutex);
    *attempt = attempts;
    return attempts > 0 && lastReached;
}

void ConnectionProbe::kick()
{
    const QMutexLocker lock(&mutex);
    kicked = true;
    wake.wakeAll();
}

void ConnectionProbe::run()
{
    // Qt's connections belong to the thread that made them: this one is made, used and removed
    // here.
    const QString name = QStringLiteral("zandrel-probe-%1").arg(quintptr(this), 0, 16);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, name);
        ConnectionOptions::configure(db, settings);
        QMutexLocker lock(&mutex);
        while (!stopping) {
            kicked = false;
            lock.unlock();
            QString error;
            const bool reached = attempt(db, &error);
            if (reached)
                lastAnswered = Clock::now();
            lock.relock();
            lastReached = reached;
            const quint64 number = ++attempts;
            ended.wakeAll();
            lock.unlock();
            emit probed(number, reached, error);
            lock.relock();
            if (!kicked && !stopping)
                wake.wait(&mutex, reached ? intervalWhileReachable : intervalWhileUnreachable);
        }
        lock.unlock();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool ConnectionProbe::attempt(QSqlDatabase &db, QString *error)
{
    if (db.isOpen()) {
        if (ping(db, error))
            return true;
        db.close();
    }
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    if (ping(db, error))
        return true;
    db.close();
    return false;
}

bool ConnectionProbe::ping(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    const int ticket = watchdog ? watchdog->guard(Connection::socketOf(db), false, pingLimit) : -1;
    const bool answered = query.exec(QString::fromLatin1(pingStatement));
    if (watchdog)
        watchdog->release(ticket);
    if (!answered)
        *error = query.lastError().text();
    return answered;
}
