#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

// The database on this computer: the user's own PostgreSQL cluster, created by the local set-up
// script (FirstStart::localSetupScript) in the background, with its first administrator. The
// password goes to the script through its environment, never through its arguments or a file.
class LocalSetup : public QObject {
    Q_OBJECT

public:
    struct Admin {
        QString name;
        QString login;
        QString password;
    };

    explicit LocalSetup(QObject *parent = nullptr);
    ~LocalSetup() override;

    // The program whose --upgrade-schema makes the schema: this one unless told.
    void setProgram(const QString &path) { program = path; }

    // False, with finished never told, when there is no set-up script.
    bool start(const Admin &admin);
    bool running() const { return process.state() != QProcess::NotRunning; }

signals:
    // The set-up ended; message: what went wrong, in Portuguese, when it did not work.
    void finished(bool ok, const QString &message);

private:
    QProcess process;
    QString program;
};
