#include "mainwindow/ConnectionStatus.h"

#include "app/Theme.h"
#include "database/Connection.h"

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
    if (connection)
        connect(connection, &Connection::stateChanged, this, &ConnectionStatus::showState);
}

void ConnectionStatus::showState(bool up)
{
    setText(up ? connectedText : reconnectingText);
}
