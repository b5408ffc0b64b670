#include "database/ConnectionProbe.h"

#include "database/Connection.h"
#include "database/ConnectionOptions.h"
#include "database/ServerClock.h"
#include "database/StatementWatchdog.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {

// While the server answers, a look every few seconds finds an outage of an idle desk; while it
// does not, the desk comes back within half a second of the server.
constexpr int intervalWhileReachable = 3000;
constexpr int intervalWhileUnreachable = 500;
// A ping that takes longer counts as no answer.
constexpr std::chrono::milliseconds pingLimit{1000};

} // namespace

// Lives on the probe's thread, where its connection and its timer are made, used and removed: Qt's
// connections belong to the thread that made them.
class ProbeWorker : public QObject {
public:
    explicit ProbeWorker(ConnectionProbe *probe)
        : probe(probe)
        , name(QStringLiteral("zandrel-probe-%1").arg(quintptr(probe), 0, 16))
    {
    }

    void begin()
    {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &ProbeWorker::attemptNow);
        QSqlDatabase db = QSqlDatabase::addDatabase(probe->settings.driver, name);
        ConnectionOptions::configure(db, probe->settings);
        attemptNow();
    }

    void attemptNow()
    {
        timer->stop();
        {
            const QMutexLocker lock(&probe->mutex);
            if (probe->stopping)
                return;
        }
        QSqlDatabase db = QSqlDatabase::database(name, false);
        const bool reached = probe->attemptOnce(db);
        QMutexLocker lock(&probe->mutex);
        if (probe->stopping)
            return;
        if (probe->kicked)
            probe->askWorker();
        else
            timer->start(reached ? intervalWhileReachable : intervalWhileUnreachable);
    }

    // On the thread, as its loop has ended.
    void end()
    {
        delete timer;
        timer = nullptr;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }

private:
    ConnectionProbe *const probe;
    const QString name;
    QTimer *timer = nullptr;
};

ConnectionProbe::ConnectionProbe(const Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
{
}

ConnectionProbe::~ConnectionProbe()
{
    stop();
}

void ConnectionProbe::start()
{
    thread = new QThread;
    thread->setObjectName(QStringLiteral("zandrel-probe"));
    worker = new ProbeWorker(this);
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, worker, &ProbeWorker::end, Qt::DirectConnection);
    thread->start();
    QMetaObject::invokeMethod(worker, &ProbeWorker::begin, Qt::QueuedConnection);
}

void ConnectionProbe::stop()
{
    if (!thread)
        return;
    {
        const QMutexLocker lock(&mutex);
        stopping = true;
        ended.wakeAll();
    }
    // After the attempt under way, if any. No event is posted: this may run while the
    // application object goes, which takes no more events.
    thread->quit();
    thread->wait();
    delete worker;
    delete thread;
    worker = nullptr;
    thread = nullptr;
}

void ConnectionProbe::askWorker()
{
    if (asked || stopping || !worker)
        return;
    asked = true;
    QMetaObject::invokeMethod(worker, &ProbeWorker::attemptNow, Qt::QueuedConnection);
}

bool ConnectionProbe::attemptOnce(QSqlDatabase &db)
{
    {
        const QMutexLocker lock(&mutex);
        kicked = false;
        asked = false;
    }
    QString error;
    const bool reached = attempt(db, &error);
    if (reached)
        lastAnswered = Clock::now();
    quint64 number;
    {
        const QMutexLocker lock(&mutex);
        lastReached = reached;
        number = ++attempts;
        ended.wakeAll();
    }
    emit probed(number, reached, error);
    return reached;
}

bool ConnectionProbe::checkNow(int timeoutMs, quint64 *attempt)
{
    QMutexLocker lock(&mutex);
    const quint64 before = attempts;
    kicked = true;
    askWorker();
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
    askWorker();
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
    // The ping reads the server's clock, which keeps the desk's measure of it current.
    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    const bool answered = query.exec(QString::fromLatin1(ServerClock::readStatement));
    if (watchdog)
        watchdog->release(ticket);
    if (!answered) {
        *error = query.lastError().text();
        return false;
    }
    if (query.next())
        ServerClock::record(query.value(0).toLongLong(), sent, QDateTime::currentMSecsSinceEpoch());
    return true;
}
