#pragma once

#include "WindowFixture.h"
#include "retention/RetentionJob.h"

// Watches the retention run that a main window starts once the event loop runs; built right
// after the window, before anything lets the loop run (showing the window does).
class FirstRetentionRun {
public:
    explicit FirstRetentionRun(const WindowFixture &f);

    // Waits for the run and says how it ended; fails the running test when it never came.
    RetentionJob::Outcome wait();

private:
    RetentionJob::Outcome outcome;
    bool ran = false;
};
