#pragma once

#include "WindowFixture.h"
#include "retention/RetentionJob.h"

// Watches the retention run that a main window starts once its first load ended; built right
// after a window that did not wait for that load (WindowFixture::FirstLoad::DontWait), before
// anything lets the event loop run (showing the window does).
class FirstRetentionRun {
public:
    explicit FirstRetentionRun(WindowFixture &f);

    // Waits for the run and says how it ended; fails the running test when it never came.
    RetentionJob::Outcome wait();

private:
    WindowFixture &f;
    RetentionJob::Outcome outcome;
    bool ran = false;
};
