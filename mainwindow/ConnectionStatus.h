#pragma once

#include <QLabel>

class Connection;

// The sidebar's line on the database connection: green while it works, red while the desk is
// trying to get it back. Follows the connection's state by itself.
class ConnectionStatus : public QLabel {
    Q_OBJECT

public:
    static const QString connectedText;
    static const QString reconnectingText;

    // Without a connection (none opened yet) it shows the state as down.
    explicit ConnectionStatus(Connection *connection, QWidget *parent = nullptr);

private:
    void showState(bool up);
};
