#pragma once

#include "retention/RetentionJob.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Runs the retention job of the main window's desk: once on the first pass of the event loop
// after the window was built, so that its first paint is not held up, and every hour after.
// While a modal window is open the run waits a minute, so that no reload changes the list under
// a dialog. A failure is told to the operator once, until a run succeeds again; one for want of
// the server is not, since the sidebar says the connection is lost, and the run is made again as
// soon as the connection is back.
class RetentionScheduler : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMs = 60 * 60 * 1000;
    static constexpr int postponeMs = 60 * 1000;

    // The message boxes open over the window, which also owns the scheduler.
    RetentionScheduler(const QString &login, QWidget *window);
    ~RetentionScheduler() override;

    // The first run on the next pass of the event loop, then every hour.
    void start();
    // Runs the job now, unless a modal window is open (then in a minute); the hourly count starts
    // anew.
    void runNow();

signals:
    // A run changed records: the window loads them again.
    void recordsChanged();
    // After every run that was not postponed.
    void ran(const RetentionJob::Outcome &outcome);

private:
    void connectionRestored();

    QString login;
    QPointer<QWidget> window;
    QTimer timer;
    bool failureShown = false;
    bool failedOffline = false;
};
