#include "mainwindow/ConnectionStatus.h"

#include "app/Theme.h"
#include "database/Connection.h"
#include "database/ServerClock.h"

const QString ConnectionStatus::connectedText = QStringLiteral("🟢 Conectado");
const QString ConnectionStatus::reconnectingText =
    QStringLiteral("🔴 Sem conexão — tentando reconectar…");

ConnectionStatus::ConnectionStatus(Connection *connection, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("ConnectionStatus"));
    setStyleSheet(
        Theme::sheet(QStringLiteral("color: @muted; font-size: 12px; padding: 2px 4px;")));
    setWordWrap(true);
    showState(connection && connection->isUp());
    if (connection) {
        connect(connection, &Connection::stateChanged, this, &ConnectionStatus::showState);
        // Every ping measures the server's clock anew.
        connect(connection, &Connection::serverClockRead, this, [this] { showState(isUp); });
    }
}

QString ConnectionStatus::clockWarning()
{
    const qint64 offset = qAbs(ServerClock::offsetMs());
    if (!ServerClock::known() || offset <= ServerClock::warnBeyondMs)
        return QString();
    return QStringLiteral("⚠️ Relógio desta estação difere do servidor em %1 min")
        .arg(qRound64(double(offset) / 60000.0));
}

void ConnectionStatus::showState(bool up)
{
    isUp = up;
    const QString warning = clockWarning();
    const QString state = up ? connectedText : reconnectingText;
    setText(warning.isEmpty() ? state : state + u'\n' + warning);
}
