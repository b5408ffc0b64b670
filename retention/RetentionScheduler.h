#pragma once

#include "retention/RetentionJob.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Runs the retention job of the main window's desk: once on the first pass of the event loop
// after the window was built, so that its first paint is not held up, and every hour after.
// While a modal window is open the run waits a minute, so that no reload changes the list under
// a dialog. A failure is told to the operator once, until a run succeeds again.
class RetentionScheduler : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMs = 60 * 60 * 1000;
    static constexpr int postponeMs = 60 * 1000;

    // The message boxes open over the window, which also owns the scheduler.
    RetentionScheduler(const QString &login, QWidget *window);
    ~RetentionScheduler() override;

    void start();

signals:
    // A run changed records: the window loads them again.
    void recordsChanged();
    // After every run that was not postponed.
    void ran(const RetentionJob::Outcome &outcome);

private:
    void runDue();

    QString login;
    QPointer<QWidget> window;
    QTimer timer;
    bool failureShown = false;
};
