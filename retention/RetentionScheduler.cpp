/*
 * Keeps a desk's retention runs going from a single-shot timer: start() arms it, and runDue() arms
 * it again on each pass, postponed or not. The outcome goes out through ran() first, then leads to
 * recordsChanged() or to the message box.
 */
#include "retention/RetentionScheduler.h"

#include "app/MessageBox.h"

#include <QApplication>
#include <QWidget>

RetentionScheduler::RetentionScheduler(const QString &login, QWidget *window)
    : QObject(window)
    , login(login)
    , window(window)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &RetentionScheduler::runDue);
}

RetentionScheduler::~RetentionScheduler() = default;

void RetentionScheduler::start()
{
    timer.start(0);
}

void RetentionScheduler::runDue()
{
    if (QApplication::activeModalWidget()) {
        timer.start(postponeMs);
        return;
    }
    // Armed before the job runs, so that each return below leaves the next run pending.
    timer.start(intervalMs);
    const RetentionJob::Outcome outcome =
        RetentionJob(QSqlDatabase::database(), login).runScheduled();
    emit ran(outcome);
    // Busy, RecentlyRun and NothingToDo count as success too, so a later failure is shown again.
    if (outcome.result != RetentionJob::Result::Failed) {
        failureShown = false;
        if (outcome.counts.any())
            emit recordsChanged();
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
