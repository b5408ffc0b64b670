/*
 * Keeps a desk's retention runs going from a single-shot timer that runNow() arms again on each
 * pass. A failed run takes one of two paths: with the connection down it is only remembered in
 * failedOffline, for connectionRestored() to repeat; otherwise it is shown to the operator.
 */
#include "retention/ui/RetentionScheduler.h"

#include "app/MessageBox.h"
#include "database/Connection.h"

#include <QApplication>
#include <QWidget>

RetentionScheduler::RetentionScheduler(const QString &login, QWidget *window)
    : QObject(window)
    , login(login)
    , window(window)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &RetentionScheduler::runNow);
    if (Connection *connection = Connection::instance())
        connect(connection, &Connection::restored, this, &RetentionScheduler::connectionRestored);
}

RetentionScheduler::~RetentionScheduler() = default;

void RetentionScheduler::start()
{
    timer.start(0);
}

void RetentionScheduler::connectionRestored()
{
    // Restarting the timer replaces the pending hourly wait, and the run starts from the event
    // loop, not inside the signal.
    if (failedOffline)
        timer.start(0);
}

void RetentionScheduler::runNow()
{
    if (QApplication::activeModalWidget()) {
        timer.start(postponeMs);
        return;
    }
    timer.start(intervalMs);
    const RetentionJob::Outcome outcome =
        RetentionJob(login).runScheduled();
    emit ran(outcome);
    failedOffline = false;
    if (outcome.result != RetentionJob::Result::Failed) {
        failureShown = false;
        if (outcome.counts.any())
            emit recordsChanged();
        return;
    }
    const Connection *connection = Connection::instance();
    // Leaves failureShown as it was, so an outage does not use up the one message for a later
    // failure with the server up.
    if (connection && !connection->isUp()) {
        failedOffline = true;
        return;
    }
    if (failureShown)
        return;
    failureShown = true;
    showMessage(window, QStringLiteral("Erro na Retenção"),
                QStringLiteral("Falha ao aplicar os períodos de guarda dos dados no "
                               "PostgreSQL:\n") +
                    outcome.error,
                QMessageBox::Critical);
}
