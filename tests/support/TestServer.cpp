/*
 * Runs a private PostgreSQL server by calling pg-server.sh with one command for each step. The
 * constructor has the script make a directory, and the destructor has it removed; in between,
 * start or startStandbyOf brings the server up and records its port. Once that port is known,
 * useForDesk writes the connection into the environment, where the program's settings pick it up.
 * The script's exit code decides whether a step succeeded.
 */
#include "TestServer.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtGlobal>

namespace {

const QString serverScript = QStringLiteral(ZANDREL_TEST_SUPPORT_DIR "/pg-server.sh");

QString drawPassword()
{
    QString drawn;
    // Lower-case letters only, so the password needs no quoting in a shell, an SQL text or a
    // connection string.
    for (int i = 0; i < 24; ++i)
        drawn += QChar(u'a' + QRandomGenerator::system()->bounded(26));
    return drawn;
}

} // namespace

TestServer::TestServer()
    : password(drawPassword())
{
    QString out;
    // The script prints the new directory. If it fails, root stays empty, and start,
    // startStandbyOf and makeCertificate then return false without running it.
    if (script({QStringLiteral("new")}, &out))
        root = out.trimmed();
}

TestServer::~TestServer()
{
    if (!root.isEmpty())
        script({QStringLiteral("remove"), root});
}

bool TestServer::script(const QStringList &arguments, QString *out, const QByteArray &input) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("bash"), QStringList{serverScript} + arguments);
    if (!process.waitForStarted())
        return false;
    // The input carries the password, which thus stays out of the argument list that other
    // processes can read. Closing the channel gives the script its end of input.
    process.write(input);
    process.closeWriteChannel();
    // Gives the script two minutes. After the kill a second wait collects the process, as
    // destroying a running QProcess makes Qt warn.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    // A script that was killed by a signal counts as failed, whatever its exit code says.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("pg-server.sh %s failed", qPrintable(arguments.value(0)));
        return false;
    }
    return true;
}

bool TestServer::start(const QStringList &settings)
{
    QString out;
    if (root.isEmpty() || !script(QStringList{QStringLiteral("start"), root} + settings, &out,
                                  password.toUtf8() + '\n'))
        return false;
    serverPort = out.trimmed().toInt();
    // toInt gives 0 for anything that is not a number, so unexpected output counts as a failed
    // start.
    return serverPort > 0;
}

bool TestServer::startStandbyOf(const TestServer &primary)
{
    QString out;
    // The standby is a copy: it has the primary's superuser and password.
    password = primary.password;
    // The primary must already be running, as its port goes to the script.
    if (root.isEmpty() ||
        !script({QStringLiteral("standby"), QString::number(primary.port()), root}, &out,
                password.toUtf8() + '\n'))
        return false;
    serverPort = out.trimmed().toInt();
    return serverPort > 0;
}

bool TestServer::stop()
{
    return script({QStringLiteral("stop"), root});
}

bool TestServer::startAgain()
{
    // The port is not read anew here, so serverPort keeps the value of the first start.
    return script({QStringLiteral("again"), root});
}

bool TestServer::ensureRunning()
{
    return script({QStringLiteral("up"), root});
}

bool TestServer::restart()
{
    return script({QStringLiteral("restart"), root});
}

bool TestServer::promote()
{
    return script({QStringLiteral("promote"), root});
}

bool TestServer::makeCertificate(const QString &host, QStringList *settings, QString *authority)
{
    QString out;
    if (root.isEmpty() || !script({QStringLiteral("tls"), root, host}, &out))
        return false;
    *settings = out.split(u'\n', Qt::SkipEmptyParts);
    *authority = root + QStringLiteral("/tls/ca.crt");
    // The script is expected to print three settings, one to a line; any other count means that
    // TLS cannot be set up from them.
    return settings->size() == 3;
}

void TestServer::useForDesk(const QString &host, const QString &options) const
{
    useForDesk(host, QString::number(serverPort), options);
}

void TestServer::useForDesk(const QString &hosts, const QString &ports,
                            const QString &options) const
{
    // The environment belongs to the whole process, so these values hold for every later load of
    // the settings until something sets them again.
    qputenv("ZANDREL_DB_HOST", hosts.toUtf8());
    qputenv("ZANDREL_DB_PORT", ports.toUtf8());
    qputenv("ZANDREL_DB_NAME", "postgres");
    qputenv("ZANDREL_DB_USER", "zandrel_test");
    qputenv("ZANDREL_DB_PASSWORD", password.toUtf8());
    qputenv("ZANDREL_DB_OPTIONS", options.toUtf8());
}
