#pragma once

#include <QString>
#include <QStringList>

// A PostgreSQL server of the test's own on 127.0.0.1, in a cluster made for it and removed with
// it (tests/support/pg-server.sh): for tests that stop, restart, promote or encrypt a server.
// Its superuser's password is drawn for each server and never leaves the test.
class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Creates the cluster and starts it on a free port, with these postgresql.conf settings.
    bool start(const QStringList &settings = {});
    // Makes this server a streaming standby of the running primary and starts it.
    bool startStandbyOf(const TestServer &primary);
    bool stop();
    // Starts the stopped server again, on the same port.
    bool startAgain();
    bool restart();
    // Starts the server again unless it runs.
    bool ensureRunning();
    bool promote();
    // A certificate authority and a server certificate for `host` alone; the settings that turn
    // TLS on, for start(), and the authority's certificate.
    bool makeCertificate(const QString &host, QStringList *settings, QString *authority);

    int port() const { return serverPort; }
    // Points the program's settings (the ZANDREL_DB_* variables) at this server's database
    // "postgres", as its superuser, with these libpq options.
    void useForDesk(const QString &host = QStringLiteral("127.0.0.1"),
                    const QString &options = QString()) const;
    // The same for a desk that lists several servers, this one's password for all of them.
    void useForDesk(const QString &hosts, const QString &ports, const QString &options) const;

private:
    bool script(const QStringList &arguments, QString *out = nullptr,
                const QByteArray &input = QByteArray()) const;

    QString root;
    QString password;
    int serverPort = 0;
};
