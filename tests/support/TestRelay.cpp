#include "TestRelay.h"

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
    return relay.waitForBytesWritten();
}

QByteArray TestRelay::nextLine()
{
    if (!relay.canReadLine() && !relay.waitForReadyRead(5000))
        return QByteArray();
    return relay.readLine().trimmed();
}
