#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <algorithm>

// The longest the window may stand still for one statement.
inline constexpr qint64 longestWindowPauseMs = 1500;

// The longest gap between the ticks of a 10 ms timer of the calling thread, the window's, while
// `work` runs there.
template <typename Work>
qint64 longestPauseDuring(Work work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    heartbeat.start();
    QTest::qWait(50);
    work();
    QTest::qWait(50);
    return longest;
}
