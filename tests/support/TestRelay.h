#pragma once

#include <QProcess>

// The relay of tests/support/silent-proxy.py between the desk and a server on this machine: it
// passes everything until told to fall silent or to cut the next commit.
class TestRelay {
public:
    ~TestRelay();

    // Starts it in front of the server on this port, for at most `seconds`; the relay's own port,
    // or 0 when it did not start.
    int start(int serverPort, int seconds);
    // "silent", "speak" (new connections pass again) or "cut-commit"; the first two return once
    // the relay says they hold.
    bool tell(const QByteArray &command);
    // The next line the relay printed, within a few seconds; empty when none came.
    QByteArray nextLine();

private:
    QProcess relay;
};
