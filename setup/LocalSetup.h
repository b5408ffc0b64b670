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

    // The program whose --upgrade-schema makes the schema: this one unless told (a test runs the
    // Zandrel it built).
    static void setProgram(const QString &path) { program = path; }

    // False, with finished never told, when there is no set-up script.
    bool start(const Admin &admin);
    // The set-up of a cluster made already: started when it is down, its schema upgraded when
    // it is an earlier version's, after a backup (backupPath).
    bool startAgain();
    // Where the last run copied the earlier schema's database; empty when it did not.
    QString backupPath() const { return backup; }
    bool running() const { return process.state() != QProcess::NotRunning; }

signals:
    // The set-up ended; message: what went wrong, in Portuguese, when it did not work.
    void finished(bool ok, const QString &message);

private:
    bool run(const QProcessEnvironment &environment);

    QProcess process;
    static inline QString program;
    QString backup;
};
