#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// The desk camera lent to a window of a feature, which may not know the main window: its frames,
// shrunk for a preview, while a receiver lives; the frame current now at full resolution; and
// whether it works. An empty link is a desk without a camera to lend: typing still works.
struct CameraLink {
    using OnFrame = std::function<void(const QImage &frame)>;
    // available: false once the camera turned out unavailable.
    using OnState = std::function<void(bool available)>;

    // Calls onState now and at each change, and onFrame with every frame, until receiver goes.
    // The camera reads only while something receives its frames.
    std::function<void(QObject *receiver, const OnFrame &onFrame, const OnState &onState)>
        subscribe;
    std::function<QImage()> photo;

    explicit operator bool() const { return bool(subscribe); }
};
