/*
 * Runs a local event loop until the future finishes or the dialog is cancelled, whichever comes
 * first. A timer on the calling thread reads the work's progress through the functions in Steps,
 * which must therefore be callable while the work runs.
 */
#include "app/ProgressWait.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {

// Work shorter than this shows no progress at all.
constexpr int showAfterMs = 400;

// QProgressDialog counts in int: 3000000000 becomes 2147483647, and a negative value 0.
int bounded(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, INT_MAX));
}

} // namespace

namespace ProgressWait {

bool wait(QWidget *parent, const QFuture<void> &work, const Steps &steps)
{
    QProgressDialog progress(steps.label(0, steps.total()), QStringLiteral("Cancelar"), 0,
                             bounded(steps.total()), parent);
    progress.setWindowTitle(steps.title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(showAfterMs);
    // Otherwise the dialog would reset and hide on reaching its maximum, though the work may still
    // be finishing.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        const qint64 total = steps.total();
        const qint64 reached = steps.reached();
        progress.setMaximum(bounded(total));
        progress.setLabelText(steps.label(reached, total));
        progress.setValue(bounded(std::min(reached, total)));
    });
    watcher.setFuture(work);
    tick.start();
    progress.setValue(0);
    // A quit() that comes before exec() is lost, so work already finished must not enter the loop.
    if (!watcher.isFinished())
        loop.exec();
    tick.stop();
    const bool ended = watcher.isFinished();
    progress.reset();
    return ended;
}

} // namespace ProgressWait
