#pragma once

#include <QLabel>

class Connection;

// The sidebar's line on the database connection: green while it works, red while the desk is
// trying to get it back, and under it a warning while the desk's clock differs from the
// server's by more than two minutes (the desk uses the server's all the same). Follows the
// connection's state by itself.
class ConnectionStatus : public QLabel {
    Q_OBJECT

public:
    static const QString connectedText;
    static const QString reconnectingText;

    // Without a connection (none opened yet) it shows the state as down.
    explicit ConnectionStatus(Connection *connection, QWidget *parent = nullptr);

    // The warning line, or nothing while the clocks agree.
    static QString clockWarning();

private:
    void showState(bool up);

    bool isUp = false;
};
