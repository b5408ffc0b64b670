#include "database/Connection.h"

#include "database/ConnectionOptions.h"
#include "database/ConnectionProbe.h"
#include "database/Session.h"
#include "database/StatementWatchdog.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimer>
#include <QVariant>
#include <libpq-fe.h>

namespace {

Q_LOGGING_CATEGORY(lcConnection, "zandrel.connection")

// How long the window may wait for the probe when a statement found the connection broken, and
// how long a statement may go without a sign that the server still works.
constexpr int recoverWaitMs = 1000;
constexpr std::chrono::milliseconds statementLimit{1000};

Connection *theConnection = nullptr;

QSqlDatabase defaultDatabase()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

} // namespace

bool Connection::open(const Settings &settings, QString *error)
{
    release();
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver);
    ConnectionOptions::configure(db, settings);
    if (!openAndSetUp(db, error))
        return false;
    theConnection = new Connection(settings);
    return true;
}

bool Connection::runOnOther(const Settings &settings, const QString &name,
                            const std::function<void(QSqlDatabase &db)> &body, QString *error)
{
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, name);
        ConnectionOptions::configure(db, settings);
        opened = openAndSetUp(db, error);
        if (opened) {
            body(db);
            db.close();
        }
    }
    // Only once no handle to it is left.
    QSqlDatabase::removeDatabase(name);
    return opened;
}

Settings Connection::currentSettings()
{
    return theConnection ? theConnection->settings : Settings::load();
}

Connection *Connection::instance()
{
    return theConnection;
}

void Connection::release()
{
    delete theConnection;
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

PGconn *Connection::libpqHandle(const QSqlDatabase &db)
{
    // The driver's type name is that of the struct behind the PGconn typedef.
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

int Connection::socketOf(const QSqlDatabase &db)
{
    PGconn *connection = db.isOpen() ? libpqHandle(db) : nullptr;
    return connection ? PQsocket(connection) : -1;
}

bool Connection::isBroken(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return true;
    PGconn *connection = libpqHandle(db);
    return connection && PQstatus(connection) == CONNECTION_BAD;
}

void Connection::passwordChanged(const QString &role, const QString &password)
{
    if (!theConnection || theConnection->settings.userName != role)
        return;
    theConnection->settings.password = password;
    defaultDatabase().setPassword(password);
    // The probe's connection was configured with the old one.
    theConnection->stopProbe();
    theConnection->seenAttempt = 0;
    theConnection->downAttempt = 0;
    theConnection->startProbe();
}

Connection::Connection(const Settings &settings)
    // At process end the application deletes it, which stops the probe.
    : QObject(QCoreApplication::instance())
    , settings(settings)
{
    startProbe();
}

void Connection::startProbe()
{
    watchdog = std::make_unique<StatementWatchdog>([this] { return probe->lastAnswer(); },
                                                   [this] { probe->kick(); });
    probe = std::make_unique<ConnectionProbe>(settings);
    probe->setWatchdog(watchdog.get());
    connect(probe.get(), &ConnectionProbe::probed, this, &Connection::probed);
    probe->start();
}

void Connection::stopProbe()
{
    // The watchdog asks the probe and the probe's pings use the watchdog: the probe's thread
    // ends first, the watchdog next, and the probe object goes last.
    probe->stop();
    watchdog.reset();
    probe.reset();
}

Connection::~Connection()
{
    stopProbe();
    if (theConnection == this)
        theConnection = nullptr;
}

bool Connection::openAndSetUp(QSqlDatabase &db, QString *error)
{
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // What the statements rely on is per session: a new session gets it again.
    if (!setUpSession(db, error)) {
        db.close();
        return false;
    }
    return true;
}

int Connection::guardStatement()
{
    return guardStatementOn(socketOf(defaultDatabase()));
}

int Connection::guardStatementOn(int socket)
{
    return watchdog->guard(socket, true, statementLimit);
}

bool Connection::releaseStatement(int ticket)
{
    return watchdog->release(ticket);
}

bool Connection::recover()
{
    quint64 attempt = 0;
    const bool reachable = probe->checkNow(recoverWaitMs, &attempt);
    seenAttempt = std::max(seenAttempt, attempt);
    QString error;
    if (!reachable || !reopen(&error)) {
        goDown(attempt);
        return false;
    }
    setState(true);
    return true;
}

bool Connection::comeBack()
{
    quint64 attempt = 0;
    if (!probe->latest(&attempt) || attempt <= downAttempt)
        return false;
    seenAttempt = std::max(seenAttempt, attempt);
    QString error;
    if (!reopen(&error))
        return false;
    setState(true);
    // After the statement that asked: the list is not reloaded in the middle of a write.
    QTimer::singleShot(0, this, [this] { emit restored(); });
    return true;
}

void Connection::lost()
{
    quint64 attempt = 0;
    probe->latest(&attempt);
    goDown(attempt);
}

void Connection::goDown(quint64 attempt)
{
    // Only an attempt after this one tells that the server is back.
    downAttempt = attempt;
    setState(false);
}

bool Connection::reopen(QString *error)
{
    QSqlDatabase db = defaultDatabase();
    db.close();
    if (!openAndSetUp(db, error)) {
        qCWarning(lcConnection).noquote() << "reconnect failed:" << *error;
        return false;
    }
    emit reconnected();
    return true;
}

void Connection::probed(quint64 attempt, bool reachable, const QString &error)
{
    if (reachable)
        emit serverClockRead();
    // A result that was taken into account already, or older than one that was.
    if (attempt <= seenAttempt)
        return;
    seenAttempt = attempt;
    if (reachable && !up) {
        QString reopenError;
        if (reopen(&reopenError)) {
            setState(true);
            emit restored();
        }
    } else if (!reachable && up) {
        qCWarning(lcConnection).noquote() << "server unreachable:" << error;
        goDown(attempt);
    }
}

void Connection::setState(bool nowUp)
{
    if (up == nowUp)
        return;
    up = nowUp;
    emit stateChanged(up);
}
