#pragma once

#include "database/Settings.h"

#include <QObject>
#include <functional>
#include <memory>

class ConnectionProbe;
class QSqlDatabase;
struct pg_conn;
class StatementWatchdog;

// Keeps the program's default connection working: it knows whether the server can be reached
// (a probe tries it from a thread of its own), reopens the connection after it broke, and ends a
// statement that waits on a server that stopped answering. Statements reach it through
// SqlStatement. Lives on the GUI thread, like the default connection.
class Connection : public QObject {
    Q_OBJECT

public:
    // Registers and opens the default connection from the settings and keeps it from then on.
    // False, with the driver's error, when it cannot be opened; nothing is kept then.
    static bool open(const Settings &settings, QString *error);
    // The keeper of the default connection; null before open() and after release().
    static Connection *instance();
    // Stops the probe, then closes and removes the default connection.
    static void release();
    // Opens a connection of the calling thread under the name, from the settings and set up as
    // the default one, runs body on it, then closes and removes it. False, with the driver's
    // error, when it cannot be opened; body does not run then.
    static bool runOnOther(const Settings &settings, const QString &name,
                           const std::function<void(QSqlDatabase &db)> &body, QString *error);
    // The settings the default connection was opened with; those of the file now when it is not
    // open.
    static Settings currentSettings();
    // The password of the role the default connection works as changed: its reopens, and the
    // probe's, use the new one. Nothing happens when it works as another role.
    static void passwordChanged(const QString &role, const QString &password);

    // libpq's connection behind a connection of the PostgreSQL driver; null for any other.
    static pg_conn *libpqHandle(const QSqlDatabase &db);
    // The socket of an open connection of the PostgreSQL driver; -1 for any other.
    static int socketOf(const QSqlDatabase &db);
    // Whether a connection that just failed a statement is lost: the driver closed it, or libpq
    // found it broken.
    static bool isBroken(const QSqlDatabase &db);

    // False from the moment the server was found unreachable until the connection is back.
    bool isUp() const { return up; }

    // Guards a statement about to run on the default connection; the ticket goes to
    // releaseStatement() as soon as it returns. Released true: the statement was ended because
    // the server stopped answering.
    int guardStatement();
    // The same for a statement on another connection's socket, from any thread.
    int guardStatementOn(int socket);
    bool releaseStatement(int ticket);
    // After a statement failed on a broken connection: reopens the default connection when the
    // probe reaches a server within about a second. False leaves the state down.
    bool recover();
    // While down, before a statement fails for want of a server: reopens the default connection
    // at once when an attempt of the probe after the one that found the server gone reached it.
    bool comeBack();
    // A statement found no server.
    void lost();

    ~Connection() override;

signals:
    void stateChanged(bool up);
    // The default connection was opened anew and set up again, before any statement runs on it.
    // Receivers that keep state on the connection set it up again here, synchronously.
    void reconnected();
    // The connection is back after the state was down; what is on view may be stale.
    void restored();
    // The probe reached the server and read its clock again (ServerClock).
    void serverClockRead();

private:
    explicit Connection(const Settings &settings);
    // Every open of a connection, the first of the default one and each one after, goes through
    // here.
    static bool openAndSetUp(QSqlDatabase &db, QString *error);
    bool reopen(QString *error);
    void probed(quint64 attempt, bool reachable, const QString &error);
    void setState(bool up);
    void goDown(quint64 attempt);
    void startProbe();
    void stopProbe();

    Settings settings;
    bool up = true;
    quint64 seenAttempt = 0;
    quint64 downAttempt = 0;
    std::unique_ptr<StatementWatchdog> watchdog;
    std::unique_ptr<ConnectionProbe> probe;
};
