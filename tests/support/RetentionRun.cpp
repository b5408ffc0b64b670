#include "RetentionRun.h"

#include "retention/ui/RetentionScheduler.h"

#include <QTest>

FirstRetentionRun::FirstRetentionRun(const WindowFixture &f)
{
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
    if (!QTest::qWaitFor([this] { return ran; }, 10000))
        QTest::qFail("the window's retention never ran", __FILE__, __LINE__);
    return outcome;
}
