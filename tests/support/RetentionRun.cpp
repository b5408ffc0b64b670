/*
 * Catches the outcome of a window's retention run through the scheduler's signal, so that wait()
 * can return it later, whether the run ended before or during that call.
 */
#include "RetentionRun.h"

#include "retention/ui/RetentionScheduler.h"

#include <QTest>

FirstRetentionRun::FirstRetentionRun(WindowFixture &f)
    : f(f)
{
    // Once the first load has ended, the run may already have been reported, and a signal missed
    // is not repeated.
    if (!f.window->isLoading()) {
        QTest::qFail("the window's first load ended before the run was watched", __FILE__,
                     __LINE__);
        return;
    }
    auto *scheduler = f.window->findChild<RetentionScheduler *>();
    if (!scheduler) {
        QTest::qFail("the window has no retention scheduler", __FILE__, __LINE__);
        return;
    }
    QObject::connect(scheduler, &RetentionScheduler::ran, f.window.get(),
                     [this](const RetentionJob::Outcome &o) {
                         outcome = o;
                         ran = true;
                     });
}

RetentionJob::Outcome FirstRetentionRun::wait()
{
    // qFail only records the failure; wait() goes on and returns a default outcome.
    if (!QTest::qWaitFor([this] { return ran; }, 10000))
        QTest::qFail("the window's retention never ran", __FILE__, __LINE__);
    // A run that changed records loads the list again.
    if (!f.waitForLoad())
        QTest::qFail("the window's load after its retention never ended", __FILE__, __LINE__);
    return outcome;
}
