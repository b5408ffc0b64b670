#include "TestRelay.h"

#include <QDeadlineTimer>

#include <QStringList>

TestRelay::~TestRelay()
{
    relay.closeWriteChannel();
    if (!relay.waitForFinished(5000))
        relay.kill();
}

int TestRelay::start(int serverPort, int seconds)
{
    relay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    relay.start(QStringLiteral("python3"),
                {QStringLiteral(ZANDREL_TEST_SUPPORT_DIR "/silent-proxy.py"),
                 QString::number(serverPort), QString::number(seconds)});
    if (!relay.waitForStarted() || !relay.waitForReadyRead(10000))
        return 0;
    return relay.readLine().trimmed().toInt();
}

bool TestRelay::tell(const QByteArray &command)
{
    relay.readAll();
    relay.write(command + '\n');
    if (!relay.waitForBytesWritten())
        return false;
    // Silence and speech hold once the relay says so, not when the line was written; what it
    // printed before (an earlier answer, a thread's complaint) is passed over.
    if (command != "silent" && command != "speak")
        return true;
    for (int lines = 0; lines < 100; ++lines) {
        const QByteArray line = nextLine();
        if (line == command)
            return true;
        if (line.isEmpty()) {
            qWarning("the relay did not answer \"%s\"", command.constData());
            return false;
        }
    }
    return false;
}

QByteArray TestRelay::nextLine()
{
    // A wait that ends early (an error of the last wait, or a part of a line) is waited again.
    QDeadlineTimer deadline(5000);
    while (!relay.canReadLine() && !deadline.hasExpired()) {
        if (relay.state() != QProcess::Running)
            return QByteArray();
        relay.waitForReadyRead(100);
    }
    return relay.canReadLine() ? relay.readLine().trimmed() : QByteArray();
}
